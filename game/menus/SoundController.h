#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

namespace game {

// The level's sounds: the background music of the persistent holder and the win and fail
// sounds the gameplay screen plays through the live instance.
class SoundController : public engine::Component {
public:
    static engine::Ref<SoundController> Static;

    engine::Ref<engine::AudioSource> GameplaySound;
    engine::Ref<engine::AudioSource> levelWin;
    engine::Ref<engine::AudioSource> levelFail;

    void Awake() override;
};

}  // namespace game
