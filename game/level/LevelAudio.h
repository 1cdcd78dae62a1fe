#pragma once
#include "engine/audio/AudioSource.h"

namespace game {

// The audio source of the persistent background-music object, or null when there is none.
engine::AudioSource* MusicSource();
// Sets the background music's volume when the music object exists.
void SetMusicVolume(float volume);

}  // namespace game
