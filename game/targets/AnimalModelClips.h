#pragma once
// The keyframed clips of an animal, made from its skeleton.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "game/targets/AnimalModelRig.h"

namespace game::animal {

struct NamedClip {
    std::string name;
    std::shared_ptr<engine::AnimationClip> clip;
    float speed = 0;  // m/s the stride was made for; 0 standing still
};

// "Idle", "Walk", "Run", "Attack", "Death" and the species' run and attack names (which share
// the clip of "Run" and "Attack").
std::vector<NamedClip> MakeClips(const Rig& rig);

}  // namespace game::animal
