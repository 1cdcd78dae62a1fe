/*
 * Turns a component's settings into mixer voices: one replaceable voice for the main clip and a
 * list of voices for one-shots. The source keeps just the voice handles, so a change of volume or
 * pause behaviour is passed on to each of them, and Stop ends both kinds. Enabling can start the
 * main clip, disabling stops everything, and the registered names at the end reach the same
 * methods by string.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

AudioSource::~AudioSource() {
    // Voices share the sample buffer and would play on without their source, so they are stopped
    // here.
    Stop();
}

void AudioSource::Play() {
    // The old voice ends before the checks below, so a Play that is refused or has no clip still
    // silences what was playing.
    AudioMixer::Stop(main_);
    main_ = {};
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource on \"" + gameObject().name() + "\" is disabled and cannot play");
        return;
    }
    if (!clip_) return;
    main_ = AudioMixer::Play({clip_->sound(), volume_, loop_, ignoreListenerPause_});
}

void AudioSource::Stop() {
    AudioMixer::Stop(main_);
    main_ = {};
    for (const OneShot& shot : oneShots_) AudioMixer::Stop(shot.voice);
    oneShots_.clear();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip) {
        Log::Warning("AudioSource on \"" + gameObject().name() + "\": PlayOneShot without a clip");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource on \"" + gameObject().name() + "\" is disabled and cannot play");
        return;
    }
    if (AudioMixer::ListenerPaused() && !ignoreListenerPause_) return;
    // Pruning before each new shot keeps the list from growing with every sound ever played.
    DropFinishedOneShots();
    Voice voice =
        AudioMixer::Play({clip->sound(), volume_ * volumeScale, false, ignoreListenerPause_});
    // The scale is kept so SetVolume can recompute the product later: source volume 0.5 and scale
    // 0.5 play at 0.25.
    if (voice) oneShots_.push_back({voice, volumeScale});
}

bool AudioSource::isPlaying() const {
    return AudioMixer::IsPlaying(main_);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    AudioMixer::SetVolume(main_, volume_);
    for (const OneShot& shot : oneShots_) AudioMixer::SetVolume(shot.voice, volume_ * shot.scale);
}

void AudioSource::SetIgnoreListenerPause(bool ignore) {
    ignoreListenerPause_ = ignore;
    AudioMixer::SetIgnoreListenerPause(main_, ignore);
    for (const OneShot& shot : oneShots_) AudioMixer::SetIgnoreListenerPause(shot.voice, ignore);
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::DropFinishedOneShots() {
    std::erase_if(oneShots_,
                  [](const OneShot& shot) { return !AudioMixer::IsPlaying(shot.voice); });
}

LONGSHOT_REGISTER_TYPE(AudioSource) {
    type.Base<Component>();
    type.Setter("clip", &AudioSource::SetClip);
    type.Setter("volume", &AudioSource::SetVolume);
    type.Setter("loop", &AudioSource::SetLoop);
    type.Setter("playOnAwake", &AudioSource::SetPlayOnAwake);
    type.Setter("ignoreListenerPause", &AudioSource::SetIgnoreListenerPause);
    type.Operation("Play", &AudioSource::Play);
    type.Operation("Stop", &AudioSource::Stop);
}

}  // namespace engine
