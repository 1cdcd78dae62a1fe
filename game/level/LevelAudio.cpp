/*
 * Looks the music up through BGMLoop::BGM on each call, so no pointer to it is kept here.
 */
#include "game/level/LevelAudio.h"

#include "game/state/BGMLoop.h"

namespace game {

engine::AudioSource* MusicSource() {
    return BGMLoop::BGM ? BGMLoop::BGM->GetComponent<engine::AudioSource>() : nullptr;
}

void SetMusicVolume(float volume) {
    if (engine::AudioSource* music = MusicSource()) music->SetVolume(volume);
}

}  // namespace game
