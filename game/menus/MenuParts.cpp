/*
 * Stateless helpers shared by the menu screens, for showing objects, playing sounds, filling
 * loading bars and finding the music source, icon canvas or canvas scale. A missing object or
 * component is tolerated: the step is skipped or a neutral value comes back.
 */
#include "game/menus/MenuParts.h"

#include <algorithm>

#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "game/state/BGMLoop.h"

namespace game::menus {

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

void ShowMarker(const std::array<engine::Ref<engine::GameObject>, 2>& markers, bool on) {
    SetShown(markers[0], !on);
    SetShown(markers[1], on);
}

void PlaySound(const engine::Ref<engine::AudioSource>& source) {
    if (source) source->Play();
}

engine::Ref<engine::AudioSource> MusicSource() {
    // Without a music object the result is an empty reference, so callers test it before use.
    if (!BGMLoop::BGM) return {};
    return BGMLoop::BGM->GetComponent<engine::AudioSource>();
}

void FollowLoad(const engine::Ref<engine::GameObject>& filling,
                const engine::AsyncOperation& load) {
    if (!filling) return;
    auto* image = filling->GetComponent<engine::ui::Image>();
    if (!image) return;
    // The bar runs a tenth ahead: progress 0.5 shows as 0.6, and from 0.9 on it is full even
    // before the load is done.
    image->fillAmount = load.isDone() ? 1.0f : std::min(1.0f, load.progress() + 0.1f);
}

void SetIconLayer(bool on) {
    engine::GameObject* icons = engine::GameObject::Find("CanvasIcons");
    if (!icons) return;
    if (auto* canvas = icons->GetComponent<engine::ui::Canvas>()) canvas->SetEnabled(on);
}

float CanvasScale(const engine::Component& component) {
    engine::ui::Canvas* root = nullptr;
    // The walk does not stop at the first canvas, so the outermost one wins over nested ones.
    for (engine::Transform* t = &component.transform(); t; t = t->parent())
        if (auto* canvas = t->gameObject().GetComponent<engine::ui::Canvas>()) root = canvas;
    if (!root) return 1;
    const auto* scaler = root->GetComponent<engine::ui::CanvasScaler>();
    const float scale = scaler && scaler->enabled()
                            ? scaler->ScaleFor(engine::Screen::width(), engine::Screen::height())
                            : root->scaleFactor;
    // The floor keeps the result above zero, so it can be used as a divisor.
    return std::max(scale, 1e-3f);
}

}  // namespace game::menus
