#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

// Blends weighted clip samples onto the transforms below one object. Each animated property is
// a channel; where the weights of a frame sum to less than 1 the rest pose (the value the
// property had when first bound) makes up the difference, and above 1 they are normalised.
// Rotations blend as normalised quaternion sums along the shortest arc.
class PoseMixer {
public:
    // Resolves the clip's track paths below `root` once; a missing object is logged with the
    // clip's name and the path, and its track skipped.
    void Bind(Transform& root, const std::shared_ptr<AnimationClip>& clip);
    void Add(const AnimationClip& clip, float localTime, float weight);
    // Writes every channel that received weight since the last Apply.
    void Apply();

private:
    enum class Slot { Position, Rotation, Scale };
    struct Channel {
        Ref<Transform> target;
        Slot slot;
        Vector3 restVector{0};
        Quaternion restRotation = math::Identity();
        Vector3 sumVector{0};
        Quaternion sumRotation{0, 0, 0, 0};
        float weight = 0;
    };
    struct Binding {
        std::shared_ptr<AnimationClip> clip;
        std::vector<int> channels;  // per track; -1 for a track whose object is missing
    };

    const Binding* Find(const AnimationClip& clip) const;
    int ChannelFor(Transform& target, Slot slot);
    static void AddRotation(Channel& c, Quaternion q, float weight);

    std::vector<Channel> channels_;
    std::vector<Binding> bindings_;
};

}  // namespace engine
