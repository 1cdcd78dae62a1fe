#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

struct Mix_Chunk;

namespace engine {

// Decoded samples in the device's format. Clips and playing voices share it, so a sound keeps
// playing after the clip that started it is gone.
class SoundBuffer {
public:
    SoundBuffer(Mix_Chunk* chunk, float seconds) : chunk_(chunk), seconds_(seconds) {}
    ~SoundBuffer();
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    Mix_Chunk* Chunk() const { return chunk_; }
    float Length() const { return seconds_; }

private:
    Mix_Chunk* chunk_;
    float seconds_;
};

// One sound on one mixer channel. It goes stale once the sound ends or is stopped, even if
// the channel is reused, so holding an old voice never touches someone else's sound.
struct Voice {
    int channel = -1;
    uint64_t serial = 0;
    explicit operator bool() const { return serial != 0; }
};

struct VoiceDef {
    std::shared_ptr<const SoundBuffer> sound;
    float volume = 1;  // 0..1
    bool loop = false;
    bool ignoreListenerPause = false;
};

// The process-wide SDL2_mixer device. Everything opens it on first use, falling back to SDL's
// dummy driver when the machine has no sound device, so sound calls never need a guard.
// Main thread only.
class AudioMixer {
public:
    static bool Open(bool dummyDriver = false);
    static void Close();
    static bool IsOpen();
    static std::string DriverName();

    // WAV or OGG; cached by path while anything holds it. Null, with a log line, on failure.
    static std::shared_ptr<const SoundBuffer> Load(const std::filesystem::path& path);

    // An empty voice when nothing could play. Started while the listener is paused, a voice
    // that does not ignore the pause starts paused and goes on when the pause ends.
    static Voice Play(const VoiceDef& def);
    static void Stop(Voice voice);
    static bool IsPlaying(Voice voice);  // still true while held by the listener pause
    static void SetVolume(Voice voice, float volume);
    static void SetIgnoreListenerPause(Voice voice, bool ignore);

    // Pausing holds every voice that does not ignore the pause; resuming lets them go on.
    static void SetListenerPause(bool paused);
    static bool ListenerPaused();
    static void SetListenerVolume(float volume);
    static float ListenerVolume();

    static int ChannelCount();
};

}  // namespace engine
