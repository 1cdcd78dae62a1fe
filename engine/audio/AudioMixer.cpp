/*
 * Plays sounds through SDL_mixer on a single device shared by the whole process, with all
 * bookkeeping kept in one MixerState. Load and Play open the device on first need, falling back to
 * SDL's dummy driver when no real one works. Play puts a sound on a free channel and returns a
 * Voice, a channel number paired with a serial; the calls that take a Voice act only while that
 * serial still owns the channel. The listener's pause and volume are stored in the state, so they
 * also apply to sounds and devices started later.
 */
#include "engine/audio/AudioMixer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 256;

struct Channel {
    uint64_t serial = 0;  // 0: no voice of ours
    // Holds a reference so the chunk outlives its playback even if the caller drops the sound. It
    // is let go when the channel is stopped, reused or closed, not when the sound ends.
    std::shared_ptr<const SoundBuffer> sound;
    float volume = 1;
    bool ignoreListenerPause = false;
    // Set only between Hold and Release, so unpausing resumes just the channels the listener
    // paused.
    bool heldByListener = false;
};

struct MixerState {
    bool open = false;
    bool failed = false;  // even the dummy driver failed; stay silent, say so once
    // Starts at 1 because 0 marks an unowned channel. Close does not reset it, so a Voice from
    // before a reopen cannot match a new one.
    uint64_t nextSerial = 1;
    std::vector<Channel> channels;
    // Weak, so the cache keeps no sound alive; an expired entry is loaded again and overwritten.
    std::map<std::string, std::weak_ptr<const SoundBuffer>> cache;
    bool listenerPaused = false;
    float listenerVolume = 1;
};

MixerState& State() {
    static MixerState* state = new MixerState;  // voices may be released during static exit
    return *state;
}

// Maps 0..1 to SDL_mixer's integer range of 0 to 128, clamping first: 0.5 gives 64, 1.7 gives 128.
int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Frames mixed at a time. The dummy driver plays to nowhere, and closing it waits out the
// chunks it sleeps through (about 55 ms at 1024 frames, 15 at 256): its chunks are short.
constexpr int kDeviceChunk = 1024;
constexpr int kDummyChunk = 256;

bool OpenCurrentDriver(int chunk) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, AUDIO_S16SYS, 2, chunk) != 0) {
        // Undoes the init so that the next attempt starts the subsystem afresh and reads the
        // driver hint again.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

void UseDummyDriver() {
    // Override: an SDL_AUDIODRIVER naming a driver that just failed must not win again.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
}

bool OpenDevice(bool dummyDriver) {
    if (dummyDriver) {
        UseDummyDriver();
        return OpenCurrentDriver(kDummyChunk);
    }
    const char* named = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    const bool dummyNamed = named && SDL_strcasecmp(named, "dummy") == 0;
    if (OpenCurrentDriver(dummyNamed ? kDummyChunk : kDeviceChunk)) return true;
    // Copied now, because the dummy attempt may overwrite SDL's error text.
    std::string reason = SDL_GetError();
    UseDummyDriver();
    if (!OpenCurrentDriver(kDummyChunk)) return false;
    Log::Info("Audio: no sound device (" + reason + "), using the dummy driver");
    return true;
}

// Null for an empty or stale voice. If channel 3 was played with serial 17 and then reused with
// serial 40, the voice {3, 17} no longer matches. A sound that has ended still owns its channel
// until reuse, so callers that care also ask Mix_Playing.
Channel* Owned(Voice voice) {
    auto& channels = State().channels;
    if (!voice || voice.channel < 0 || voice.channel >= static_cast<int>(channels.size())) {
        return nullptr;
    }
    Channel& c = channels[voice.channel];
    return c.serial == voice.serial ? &c : nullptr;
}

// Mix_Playing counts paused channels as playing, so a held voice is not taken over. When all are
// busy the pool doubles, 32 to 64, 128 and 256, and the old count is the first new index; at 256
// it gives -1. Growing resizes the vector, which invalidates earlier Channel pointers and
// references.
int FreeChannel() {
    auto& channels = State().channels;
    for (int i = 0; i < static_cast<int>(channels.size()); ++i) {
        if (!Mix_Playing(i)) return i;
    }
    int count = static_cast<int>(channels.size());
    if (count >= kMaxChannels) return -1;
    int grown = std::min(count * 2, kMaxChannels);
    Mix_AllocateChannels(grown);
    channels.resize(grown);
    return count;
}

void Hold(int channel, Channel& c) {
    Mix_Pause(channel);
    c.heldByListener = true;
}

void Release(int channel, Channel& c) {
    Mix_Resume(channel);
    c.heldByListener = false;
}

// Loaded chunks are already in the device's format, so the length follows from its spec: 176400
// bytes of 16-bit stereo at 44100 Hz is 4 bytes a frame and lasts 1 second.
float SecondsOf(const Mix_Chunk& chunk) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&frequency, &format, &channels) || frequency <= 0) return 0;
    int frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    return static_cast<float>(chunk.alen) / static_cast<float>(frameBytes * frequency);
}

}  // namespace

SoundBuffer::~SoundBuffer() {
    Mix_FreeChunk(chunk_);
}

bool AudioMixer::Open(bool dummyDriver) {
    MixerState& s = State();
    if (s.open) return true;
    // A failure is final: later calls return at once without trying the drivers again.
    if (s.failed) return false;
    // Decoders first: a chunk loaded before Mix_Init knows no OGG.
    if (!(Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG)) {
        Log::Warning(std::string("Audio: no OGG decoder: ") + Mix_GetError());
    }
    if (!OpenDevice(dummyDriver)) {
        Log::Error(std::string("Audio: cannot open any audio device (") + SDL_GetError() +
                   "); sound is off");
        Mix_Quit();
        s.failed = true;
        return false;
    }
    s.open = true;
    s.channels.assign(kInitialChannels, Channel{});
    Mix_AllocateChannels(kInitialChannels);
    // Applies a listener volume that was set while the device was closed.
    Mix_MasterVolume(MixVolume(s.listenerVolume));
    return true;
}

void AudioMixer::Close() {
    MixerState& s = State();
    if (!s.open) return;
    // Halted before the channels are cleared, since clearing may free chunks the mixer thread
    // would still be reading.
    Mix_HaltChannel(-1);
    s.channels.clear();
    s.cache.clear();  // chunks are in this device's format
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.open = false;
}

bool AudioMixer::IsOpen() {
    return State().open;
}

std::string AudioMixer::DriverName() {
    const char* name = State().open ? SDL_GetCurrentAudioDriver() : nullptr;
    return name ? name : "";
}

std::shared_ptr<const SoundBuffer> AudioMixer::Load(const std::filesystem::path& path) {
    MixerState& s = State();
    // Normalised so that "sounds/../sounds/a.wav" and "sounds/a.wav" share one entry.
    std::string key = path.lexically_normal().string();
    if (auto it = s.cache.find(key); it != s.cache.end()) {
        if (auto live = it->second.lock()) return live;
    }
    if (!Open()) {
        Log::Error("Audio: cannot load clip \"" + key + "\": no audio device");
        return nullptr;
    }
    SDL_RWops* file = SDL_RWFromFile(key.c_str(), "rb");
    // The 1 hands the file over to SDL_mixer, which closes it on failure too.
    Mix_Chunk* chunk = file ? Mix_LoadWAV_RW(file, 1) : nullptr;
    if (!chunk) {
        Log::Error("Audio: cannot load clip \"" + key + "\": " + SDL_GetError());
        return nullptr;
    }
    auto sound = std::make_shared<const SoundBuffer>(chunk, SecondsOf(*chunk));
    s.cache[key] = sound;
    return sound;
}

Voice AudioMixer::Play(const VoiceDef& def) {
    if (!def.sound || !Open()) return {};
    int channel = FreeChannel();
    if (channel < 0) {
        Log::Warning("Audio: all " + std::to_string(kMaxChannels) +
                     " channels are busy; a sound was dropped");
        return {};
    }
    MixerState& s = State();
    // Taken after FreeChannel, which may have moved the vector's contents.
    Channel& c = s.channels[channel];
    c = Channel{s.nextSerial++, def.sound, def.volume, def.ignoreListenerPause, false};
    bool held = s.listenerPaused && !def.ignoreListenerPause;
    // Silent until held, so the mixer thread cannot let a paused sound slip out.
    Mix_Volume(channel, held ? 0 : MixVolume(def.volume));
    if (Mix_PlayChannel(channel, def.sound->Chunk(), def.loop ? -1 : 0) < 0) {
        Log::Error(std::string("Audio: cannot play a sound: ") + Mix_GetError());
        // Drops the sound and the serial, so the channel counts as unowned.
        c = Channel{};
        return {};
    }
    if (held) {
        Hold(channel, c);
        Mix_Volume(channel, MixVolume(def.volume));
    }
    return {channel, c.serial};
}

void AudioMixer::Stop(Voice voice) {
    Channel* c = Owned(voice);
    if (!c) return;
    // Halt first: clearing the channel may release the last reference to the sound being played.
    Mix_HaltChannel(voice.channel);
    *c = Channel{};
}

bool AudioMixer::IsPlaying(Voice voice) {
    return Owned(voice) && Mix_Playing(voice.channel);
}

void AudioMixer::SetVolume(Voice voice, float volume) {
    Channel* c = Owned(voice);
    if (!c) return;
    c->volume = volume;
    Mix_Volume(voice.channel, MixVolume(volume));
}

// Takes effect at once on a playing voice: ignoring the pause resumes a held one, and heeding it
// again holds the voice if the listener is paused.
void AudioMixer::SetIgnoreListenerPause(Voice voice, bool ignore) {
    Channel* c = Owned(voice);
    if (!c) return;
    c->ignoreListenerPause = ignore;
    if (ignore && c->heldByListener) Release(voice.channel, *c);
    if (!ignore && !c->heldByListener && State().listenerPaused && Mix_Playing(voice.channel)) {
        Hold(voice.channel, *c);
    }
}

void AudioMixer::SetListenerPause(bool paused) {
    MixerState& s = State();
    s.listenerPaused = paused;
    for (int i = 0; i < static_cast<int>(s.channels.size()); ++i) {
        Channel& c = s.channels[i];
        // Ended sounds keep their serial, so they are skipped by asking the mixer. Together with
        // the held flag this makes repeated calls with the same value harmless.
        if (!c.serial || !Mix_Playing(i)) continue;
        if (paused && !c.ignoreListenerPause && !c.heldByListener) Hold(i, c);
        if (!paused && c.heldByListener) Release(i, c);
    }
}

bool AudioMixer::ListenerPaused() {
    return State().listenerPaused;
}

void AudioMixer::SetListenerVolume(float volume) {
    MixerState& s = State();
    s.listenerVolume = std::clamp(volume, 0.0f, 1.0f);
    if (s.open) Mix_MasterVolume(MixVolume(s.listenerVolume));
}

float AudioMixer::ListenerVolume() {
    return State().listenerVolume;
}

// 0 while closed, 32 after opening, then as far as FreeChannel has grown the pool.
int AudioMixer::ChannelCount() {
    return static_cast<int>(State().channels.size());
}

}  // namespace engine
