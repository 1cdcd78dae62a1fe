/*
 * Gathers weighted clip samples into one running sum per animated property, then writes the
 * blended results to the transforms. A clip must go through Bind before Add, which ignores clips
 * it finds no binding for; Apply closes the round by writing the sums and clearing them. Clips
 * that animate the same property of the same transform share a channel, and that is where they
 * blend.
 */
#include "engine/anim/PoseMixer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void PoseMixer::Bind(Transform& root, const std::shared_ptr<AnimationClip>& clip) {
    if (!clip || Find(*clip)) return;
    Binding binding{clip, {}};
    for (const auto& track : clip->tracks()) {
        Transform* target = track.path.empty() ? &root : root.Find(track.path);
        if (!target) {
            Log::Warning("Animation clip \"" + clip->name() + "\": no object at path \"" +
                         track.path + "\" below \"" + root.gameObject().name() + "\"");
            // The placeholder keeps channels parallel to the clip's tracks, which Add walks with a
            // single index.
            binding.channels.push_back(-1);
            continue;
        }
        const Slot slot = track.IsRotation()                               ? Slot::Rotation
                          : track.property == AnimatedProperty::LocalScale ? Slot::Scale
                                                                           : Slot::Position;
        binding.channels.push_back(ChannelFor(*target, slot));
    }
    bindings_.push_back(std::move(binding));
}

const PoseMixer::Binding* PoseMixer::Find(const AnimationClip& clip) const {
    for (const auto& b : bindings_)
        if (b.clip.get() == &clip) return &b;
    return nullptr;
}

int PoseMixer::ChannelFor(Transform& target, Slot slot) {
    for (size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].slot == slot && channels_[i].target.get() == &target)
            return static_cast<int>(i);
    // The rest pose is read only here, so a clip bound later to the same property keeps the first
    // one's rest value, whatever the transform holds by then.
    Channel c{&target, slot};
    c.restVector = slot == Slot::Scale ? target.localScale() : target.localPosition();
    c.restRotation = target.localRotation();
    channels_.push_back(c);
    return static_cast<int>(channels_.size() - 1);
}

void PoseMixer::AddRotation(Channel& c, Quaternion q, float weight) {
    // q and -q are the same rotation, but summing opposite signs would cancel them out.
    if (glm::dot(c.sumRotation, q) < 0) q = -q;
    c.sumRotation = c.sumRotation + q * weight;
}

void PoseMixer::Add(const AnimationClip& clip, float localTime, float weight) {
    const Binding* binding = weight > 0 ? Find(clip) : nullptr;
    if (!binding) return;
    const auto& tracks = clip.tracks();
    for (size_t i = 0; i < tracks.size(); ++i) {
        if (binding->channels[i] < 0) continue;
        Channel& c = channels_[binding->channels[i]];
        if (tracks[i].IsRotation())
            AddRotation(c, tracks[i].SampleRotation(localTime), weight);
        else
            c.sumVector += tracks[i].SampleVector(localTime) * weight;
        c.weight += weight;
    }
}

void PoseMixer::Apply() {
    for (Channel& c : channels_) {
        // Without weight the transform keeps its current value; it does not go back to rest.
        if (c.weight <= 0) continue;
        // A lone sample of 4 at weight 0.25 over a rest value of 0 gives 1. Weights of 1 and 1 on
        // 2 and 4 skip this step and give 6 / 2 = 3.
        if (c.weight < 1) {
            const float rest = 1 - c.weight;
            if (c.slot == Slot::Rotation)
                AddRotation(c, c.restRotation, rest);
            else
                c.sumVector += c.restVector * rest;
            c.weight = 1;
        }
        if (Transform* t = c.target.get()) {
            switch (c.slot) {
                case Slot::Position:
                    t->SetLocalPosition(c.sumVector / c.weight);
                    break;
                case Slot::Scale:
                    t->SetLocalScale(c.sumVector / c.weight);
                    break;
                case Slot::Rotation:
                    // Normalising also takes out the total weight, so no division is needed.
                    t->SetLocalRotation(glm::normalize(c.sumRotation));
                    break;
            }
        }
        c.sumVector = Vector3{0};
        c.sumRotation = Quaternion{0, 0, 0, 0};
        c.weight = 0;
    }
}

}  // namespace engine
