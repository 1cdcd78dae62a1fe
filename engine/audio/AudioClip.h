#pragma once
#include <filesystem>
#include <memory>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Resources.h"

namespace engine {

// A sound asset (WAV or OGG), loaded through Resources by its asset path
// ("sounds/rifle_shot.wav") and shared by every source that plays it.
class AudioClip final : public Asset {
public:
    explicit AudioClip(std::shared_ptr<const SoundBuffer> sound) : sound_(std::move(sound)) {}

    // Null, with a log line naming the file, when the file is missing or not a sound.
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file);

    float length() const { return sound_->Length(); }  // seconds
    const std::shared_ptr<const SoundBuffer>& sound() const { return sound_; }

private:
    std::shared_ptr<const SoundBuffer> sound_;
};

}  // namespace engine
