/*
 * Passes the static pause and volume calls on to AudioMixer, which holds both values, so they work
 * and persist without a listener component in the scene.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

bool AudioListener::pause() {
    return AudioMixer::ListenerPaused();
}
void AudioListener::SetPause(bool paused) {
    AudioMixer::SetListenerPause(paused);
}
float AudioListener::volume() {
    return AudioMixer::ListenerVolume();
}
void AudioListener::SetVolume(float volume) {
    AudioMixer::SetListenerVolume(volume);
}

LONGSHOT_REGISTER_TYPE(AudioListener) {
    type.Base<Component>();
}

}  // namespace engine
