#pragma once
#include "engine/core/Engine.h"

namespace engine {

// Owns the sound device for the engine's lifetime. Headless runs use the dummy driver so no
// sound reaches the machine; otherwise the real device, falling back to the dummy one.
class AudioModule final : public EngineModule {
public:
    static constexpr ModulePhase kPhase = ModulePhase::Audio;
    explicit AudioModule(bool headless = false);
    ~AudioModule() override;
};

}  // namespace engine
