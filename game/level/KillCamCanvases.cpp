/*
 * Hides the listed canvases when a replay starts and restores them when it ends, both through
 * Show. hidden_ and faded_ remember what this hiding switched off; emptying them on restore leaves
 * a second Show(true) with nothing to do.
 */
#include "game/level/KillCamCanvases.h"

#include "engine/core/TypeRegistry.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"

namespace game {

void KillCamCanvases::Awake() {
    ListenWhileEnabled(SniperAndBallisticsSystem::EBulletTimeStarted,
                       &KillCamCanvases::ReplayStarted);
    ListenWhileEnabled(SniperAndBallisticsSystem::EBulletTimeEnded, &KillCamCanvases::ReplayEnded);
}

// The listeners work only while enabled, so the end event would be missed from here on; restoring
// now keeps the canvases from staying hidden.
void KillCamCanvases::OnDisable() {
    Show(true);
}

void KillCamCanvases::ReplayStarted(engine::Ref<engine::Transform>, engine::Ref<engine::Transform>,
                                    std::vector<BulletPointPtr>&, float) {
    Show(false);
}

void KillCamCanvases::ReplayEnded() {
    Show(true);
}

void KillCamCanvases::Show(bool shown) {
    if (shown) {
        for (auto& canvas : hidden_)
            if (canvas) canvas->SetEnabled(true);
        for (auto& group : faded_)
            if (group) group->alpha = 1;
        hidden_.clear();
        faded_.clear();
        return;
    }
    // Only what was showing is hidden, so only that comes back.
    for (auto& canvas : canvases) {
        // Skipping what is already off also keeps a repeated start from listing a canvas twice.
        if (!canvas || !canvas->enabled()) continue;
        canvas->SetEnabled(false);
        hidden_.push_back(canvas);
    }
    for (auto& object : fadedCanvases) {
        if (!object) continue;
        auto* group = object->GetComponent<engine::ui::CanvasGroup>();
        // The group is added on first use, so the objects need none in the scene.
        if (!group) group = object->AddComponent<engine::ui::CanvasGroup>();
        if (group->alpha == 0) continue;
        group->alpha = 0;
        faded_.push_back(group);
    }
}

LONGSHOT_REGISTER_TYPE(KillCamCanvases) {
    type.Base<engine::Component>();
    type.Field("canvases", &KillCamCanvases::canvases);
    type.Field("fadedCanvases", &KillCamCanvases::fadedCanvases);
}

}  // namespace game
