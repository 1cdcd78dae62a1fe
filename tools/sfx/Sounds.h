/*
 * Declares the sound generators and the record that lets a caller render them uniformly by name.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "tools/sfx/Dsp.h"

namespace sfx {

struct SoundDef {
    std::string name;  // file name without ".wav"
    bool loop = false;
    // Synthesises the whole sound on each call, so keep the result instead of calling twice.
    std::function<Signal()> render;
};

// Every sound the game ships, in the order they are written.
std::vector<SoundDef> AllSounds();

Signal RifleShot();
Signal BulletCrack();
Signal EmptyClick();
Signal BoltOpen();
Signal BoltClose();
Signal BoltCycle();
Signal MagOut();
Signal MagIn();

Signal ImpactBody();
Signal ImpactWood();
Signal ImpactRock();
Signal ImpactMetal();
Signal RicochetWhine();

Signal ButtonClick();
Signal WinJingle();
Signal FailJingle();
Signal MenuMusic();

// The numeric values feed Footstep's seed, so reordering these changes the noise of existing
// footsteps. Footstep's variant is zero-based.
enum class Ground { ForestFloor, Grass, Dry, Snow };
Signal Footstep(Ground ground, int variant);
Signal BreathIn();
Signal BreathOut();
Signal WindLoop();

Signal AmbientForest();
Signal AmbientSavanna();
Signal AmbientHighlands();

Signal StagCall();
Signal BoarCall();
Signal BearCall();
Signal WolfCall();
Signal LionCall();
Signal ElephantCall();
Signal ChargeRoar();
Signal ChargeGrunt();
Signal ChargeTrumpet();

}  // namespace sfx
