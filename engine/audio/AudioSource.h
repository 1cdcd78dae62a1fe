#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace engine {

// Plays clips from its object: one main clip (Play/Stop, optionally looping) and any number of
// overlapping one-shots. Disabling the source stops everything it plays.
class AudioSource final : public Component {
public:
    ~AudioSource() override;

    // Restarts the main clip from its beginning.
    void Play();
    // Stops the main clip and every one-shot of this source.
    void Stop();
    // Plays a clip over whatever else is playing, at volume × volumeScale. While the listener
    // is paused a source that does not ignore the pause drops one-shots: they would otherwise
    // all burst out together when the pause ends.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1);
    // The main clip only; one-shots do not count. Stays true while held by the listener pause.
    bool isPlaying() const;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    void SetClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
    float volume() const { return volume_; }
    void SetVolume(float volume);  // 0..1; applies to what is already playing
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }  // takes effect at the next Play
    bool ignoreListenerPause() const { return ignoreListenerPause_; }
    void SetIgnoreListenerPause(bool ignore);
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }  // plays each time it is enabled

    void OnEnable() override;
    void OnDisable() override;

private:
    struct OneShot {
        Voice voice;
        float scale;
    };
    void DropFinishedOneShots();

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1;
    bool loop_ = false;
    bool playOnAwake_ = true;
    bool ignoreListenerPause_ = false;
    Voice main_;
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
