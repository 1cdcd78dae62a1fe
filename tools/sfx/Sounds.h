#pragma once
#include <functional>
#include <string>
#include <vector>

#include "tools/sfx/Dsp.h"

namespace sfx {

struct SoundDef {
    std::string name;  // file name without ".wav"
    bool loop = false;
    std::function<Signal()> render;
};

// Every sound the game ships, in the order they are written.
std::vector<SoundDef> AllSounds();

Signal RifleShot();
Signal EmptyClick();
Signal BoltOpen();
Signal BoltClose();
Signal BoltCycle();
Signal MagOut();
Signal MagIn();

Signal ButtonClick();
Signal WinJingle();
Signal FailJingle();
Signal MenuMusic();

Signal Footstep(int variant);
Signal BreathIn();
Signal BreathOut();
Signal WindLoop();

Signal StagCall();
Signal BoarCall();
Signal BearCall();
Signal WolfCall();
Signal LionCall();
Signal ElephantCall();

}  // namespace sfx
