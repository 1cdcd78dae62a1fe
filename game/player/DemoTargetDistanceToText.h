#pragma once
#include "engine/core/Component.h"

namespace engine::ui {
class Text;
}

namespace game {

// A label showing how far its parent is from the main camera, in whole metres.
class DemoTargetDistanceToText : public engine::Component {
public:
    void Awake() override;
    void Update() override;

    engine::Ref<engine::ui::Text> m_text;
};

}  // namespace game
