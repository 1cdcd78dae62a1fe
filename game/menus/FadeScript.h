#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

// The full-screen fade layer: fades in and out over 1.5 s of game time and blocks input while
// it covers the screen.
class FadeScript : public engine::Component {
public:
    static engine::Ref<FadeScript> Static;

    engine::Ref<engine::ui::CanvasGroup> fadeImg;

    void Awake() override;
    void FadeIn();
    void FadeOut();
    void ZeroAlpha();
    engine::Routine FadeCanvasGroup(engine::Ref<engine::ui::CanvasGroup> cg, float start, float end,
                                    float lerpTime);

private:
    void ShowImage();
};

}  // namespace game
