#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ballistics/BulletPoint.h"

namespace game {

// Takes the screen canvases (HUD, scope) off while a bullet-time replay films the shot, and
// makes the touch controls invisible, so the kill cam shows the picture alone; the controls
// still take a tap (which skips the replay). All come back when the replay ends.
class KillCamCanvases : public engine::Component {
public:
    std::vector<engine::Ref<engine::ui::Canvas>> canvases;
    std::vector<engine::Ref<engine::GameObject>> fadedCanvases;

    void Awake() override;
    void OnDisable() override;
    bool TakesFrameSteps() const override { return false; }

private:
    void ReplayStarted(engine::Ref<engine::Transform> bullet, engine::Ref<engine::Transform> target,
                       std::vector<BulletPointPtr>& path, float totalDistance);
    void ReplayEnded();
    void Show(bool shown);

    std::vector<engine::Ref<engine::ui::Canvas>> hidden_;
    std::vector<engine::Ref<engine::ui::CanvasGroup>> faded_;
};

}  // namespace game
