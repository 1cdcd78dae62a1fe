/*
 * Opens the process-wide sound mixer when the module is built and closes it when the module goes.
 */
#include "engine/audio/AudioModule.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

namespace engine {

AudioModule::AudioModule(bool headless) {
    if (AudioMixer::Open(headless)) Log::Info("Audio: " + AudioMixer::DriverName() + " driver");
}

AudioModule::~AudioModule() {
    AudioMixer::Close();
}

}  // namespace engine
