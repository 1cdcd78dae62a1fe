#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

namespace game {

// The practice range's way out: its menu button and the back key lead to the main menu.
class RangeMenu : public engine::Component {
public:
    void Update() override;

    void BtnMenu();

    engine::Ref<engine::AudioSource> click;
};

}  // namespace game
