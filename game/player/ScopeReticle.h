#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace engine::ui {
class Graphic;
}

namespace game {

// Paints the reticle's lines in the player's chosen reticle colour.
class ScopeReticle : public engine::Component {
public:
    void Awake() override;
    void OnEnable() override;
    void Start() override;

    std::vector<engine::Ref<engine::ui::Graphic>> m_lines;

private:
    void Paint();

    bool started_ = false;
};

}  // namespace game
