#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace engine::ui {
class RectTransform;
}

namespace game {

// Mirrors the listed on-screen controls left to right for a left-handed player, following the
// saved setting.
class TouchControlsHandedness : public engine::Component {
public:
    void Awake() override;
    void OnEnable() override;
    void Start() override;

    std::vector<engine::Ref<engine::ui::RectTransform>> m_mirrored;

private:
    void Apply();

    bool mirrored_ = false;
    bool started_ = false;
};

}  // namespace game
