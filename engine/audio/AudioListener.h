#pragma once
#include "engine/core/Component.h"

namespace engine {

// The ear of the scene. The pause and volume are global, as game code expects; the
// component itself only marks where the listener sits.
class AudioListener final : public Component {
public:
    // Pausing holds every source that does not ignore the pause; unpausing lets them go on.
    static bool pause();
    static void SetPause(bool paused);
    static float volume();
    static void SetVolume(float volume);  // 0..1, over every source

    bool TakesFrameSteps() const override { return false; }
};

}  // namespace engine
