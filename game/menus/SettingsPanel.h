#pragma once
#include <array>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace game {

// The settings beside sound, music and vibration: personalised ads (the consent the privacy
// popup asks for, changeable later), the rig's look sensitivity, left-handed controls and
// reticle colour. Each is saved as it changes and shown again whenever the panel opens.
class SettingsPanel : public engine::Component {
public:
    // Per setting: element 0 is the off marker, element 1 the on marker.
    std::array<engine::Ref<engine::GameObject>, 2> consentB;
    std::array<engine::Ref<engine::GameObject>, 2> leftHandedB;
    engine::Ref<engine::ui::Slider> lookSensitivity;
    engine::Ref<engine::ui::Text> sensitivityText;
    engine::Ref<engine::ui::Image> reticleSwatch;
    engine::Ref<engine::ui::Text> reticleName;
    engine::Ref<engine::AudioSource> click;

    void OnEnable() override;

    void HandlePersonalisedAds();
    void HandleLeftHanded();
    void BtnReticleColor();
    void SetLookSensitivity(float factor);

    // Whether ad requests may be personalised: only once the player agreed.
    static bool PersonalisedAds();

private:
    void Refresh();
    void ShowSensitivity(float factor);
    void ShowReticle();
};

}  // namespace game
