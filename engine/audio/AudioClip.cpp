/*
 * Wraps a sound obtained from AudioMixer in a named asset, and registers the loader with Resources
 * during static initialisation.
 */
#include "engine/audio/AudioClip.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file) {
    auto sound = AudioMixer::Load(file);
    if (!sound) return nullptr;
    auto clip = std::make_shared<AudioClip>(std::move(sound));
    // "sounds/rifle_shot.wav" is named "rifle_shot".
    clip->SetName(file.stem().string());
    return clip;
}

namespace {
[[maybe_unused]] const bool registered = [] {
    Resources::RegisterLoader<AudioClip>(&AudioClip::LoadFile);
    return true;
}();
}  // namespace

}  // namespace engine
