/*
 * Generates an animal's clips by computing poses at fixed time steps and writing them as
 * keyframes. A clip function fills a Pose with offsets from rest, ClipWriter::Key turns it into
 * local positions and rotations, solving standing legs from their foot positions, and Finish hands
 * the tracks to the clip. Gaits are fitted to the leg lengths so that feet do not slide. MakeClips
 * runs the generators and adds the species' own names for the same clips.
 */
#include "game/targets/AnimalModelClips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#include "game/targets/AnimalModel.h"

namespace game::animal {
namespace {

using engine::AnimationClip;
using engine::KeyframeTrack;
using engine::WrapMode;
using engine::math::Euler;
using engine::math::Forward;

constexpr float kPi = std::numbers::pi_v<float>;

// Clamps to 0..1, then eases at both ends: Smooth(0.3, 1.1, 0.5) has t = 0.25 and gives about
// 0.156. The edges must differ, as their distance is a divisor.
float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// 0 before `from`, easing to 1 over `ease` seconds, holding, and back to 0 by `to`.
float Window(float t, float from, float to, float ease) {
    // Window(t, 1.2, 3.2, 0.5) rises until 1.7, holds until 2.7 and is gone at 3.2. It reaches a
    // full 1 only if `ease` is at most half the span.
    return Smooth(from, from + ease, t) * (1 - Smooth(to - ease, to, t));
}

// Offsets from the rest pose at one moment.
struct Pose {
    Vector3 body{0};      // root space
    Vector3 bodyTurn{0};  // Euler degrees
    Vector3 neck{0}, head{0}, tail{0};
    // When set, these replace both the rest rotation and the offset above; the neck's is relative
    // to the body, the head's to the neck.
    std::optional<Quaternion> neckAbsolute, headAbsolute;
    float earL = 0, earR = 0;
    std::array<Vector3, 4> feet{};       // root space, for legs that stand
    std::array<bool, 4> free{};          // legs posed by angle instead
    // Read only for legs marked free; for those the foot position is ignored.
    std::array<engine::Vector2, 4> legAngles{};  // upper, lower degrees about x
    float trunk = 0;

    explicit Pose(const Rig& rig) {
        // Feet begin at their rest spots, so a pose left untouched is the standing animal and the
        // generators can add to them.
        for (int i = 0; i < 4; ++i) feet[i] = rig.restFoot(rig.legs[i]);
    }
};

// Writes one clip. The constructor lays out empty tracks and Key fills them by position, so both
// must go through the parts in the same order. The rig is held by reference and must outlive the
// writer.
class ClipWriter {
public:
    ClipWriter(const Rig& rig, std::string name, WrapMode wrap) : rig_(rig) {
        clip_ = std::make_shared<AnimationClip>();
        clip_->SetName(std::move(name));
        clip_->SetWrapMode(wrap);
        auto track = [&](std::string path, engine::AnimatedProperty property) {
            KeyframeTrack t;
            t.path = std::move(path);
            t.property = property;
            tracks_.push_back(std::move(t));
        };
        // Five tracks for body, neck, head and tail, two for the ears and eight for the legs make
        // 15; a trunk adds three.
        track(kBody, engine::AnimatedProperty::LocalPosition);
        track(kBody, engine::AnimatedProperty::LocalRotation);
        track(kNeckPath, engine::AnimatedProperty::LocalRotation);
        track(kHeadPath, engine::AnimatedProperty::LocalRotation);
        track(kTailPath, engine::AnimatedProperty::LocalRotation);
        for (bool left : {true, false})
            track(std::string(kHeadPath) + "/" + EarName(left), engine::AnimatedProperty::LocalRotation);
        for (const Leg& leg : rig.legs) {
            track(UpperLegPath(leg), engine::AnimatedProperty::LocalRotation);
            track(LowerLegPath(leg), engine::AnimatedProperty::LocalRotation);
        }
        if (rig.trunkLength > 0)
            for (int i = 0; i < 3; ++i) track(TrunkPath(i), engine::AnimatedProperty::LocalRotation);
    }

    void Key(float time, const Pose& p) {
        const Rig& r = rig_;
        const Vector3 bodyPos = r.bodyPosition + p.body;
        const Quaternion bodyRot = Euler(p.bodyTurn);
        // This index walks the tracks in constructor order; a track added there needs its key at
        // the same place here, or the values after it land on the wrong parts.
        size_t i = 0;
        tracks_[i++].AddKey(time, bodyPos);
        tracks_[i++].AddKey(time, bodyRot);
        tracks_[i++].AddKey(time, p.neckAbsolute.value_or(r.neckRotation * Euler(p.neck)));
        tracks_[i++].AddKey(time, p.headAbsolute.value_or(r.headRotation * Euler(p.head)));
        tracks_[i++].AddKey(time, r.tailRotation * Euler(p.tail));
        // Opposite signs make equal ear values turn the two ears as mirror images.
        tracks_[i++].AddKey(time, r.uprightInHead * Euler(0, 0, -p.earL));
        tracks_[i++].AddKey(time, r.uprightInHead * Euler(0, 0, p.earR));
        for (int l = 0; l < 4; ++l) {
            const Leg& leg = r.legs[l];
            Quaternion upper, lower;
            if (p.free[l]) {
                upper = leg.restUpper * Euler(p.legAngles[l].x, 0, 0);
                lower = leg.restLower * Euler(p.legAngles[l].y, 0, 0);
            } else {
                // Feet are given in root space but legs hang from the body, so the target is first
                // moved into body space. This keeps a foot planted while the body bobs or tilts.
                SolveLeg(leg, glm::inverse(bodyRot) * (p.feet[l] - bodyPos), upper, lower);
            }
            tracks_[i++].AddKey(time, upper);
            tracks_[i++].AddKey(time, lower);
        }
        // The bend grows toward the tip: a trunk value of 20 turns the three joints by 10, 20 and
        // 30 degrees.
        if (r.trunkLength > 0)
            for (int s = 0; s < 3; ++s)
                tracks_[i++].AddKey(time, r.trunkRotations[s] * Euler(p.trunk * (s + 1) * 0.5f, 0, 0));
    }

    std::shared_ptr<AnimationClip> Finish(float length) {
        // The tracks are moved out, so the writer is spent afterwards: Finish comes last and once.
        for (auto& t : tracks_) clip_->AddTrack(std::move(t));
        clip_->SetLength(length);
        return clip_;
    }

private:
    const Rig& rig_;
    std::shared_ptr<AnimationClip> clip_;
    std::vector<KeyframeTrack> tracks_;
};

struct GaitSpec {
    std::array<float, 4> phase;  // FL, FR, HL, HR: where in the cycle each foot lands
    float duty;                  // share of the cycle on the ground
    float lower;                 // body lowered, × hip height
    float bob;                   // body bob, × hip height
    int bobsPerCycle;
    float pitch, nod;  // degrees
    float lift;        // foot lift, × hip height
    // Longest and shortest cycle in seconds; GaitClip clamps between them, so the minimum must not
    // exceed the maximum.
    float cycle, minCycle;
};

GaitSpec SpecFor(Gait gait, const Rig& r) {
    const Species& sp = *r.species;
    // These two land FR before FL in the gallop, the others FL before FR; the hind feet land HL,
    // then HR in both cases.
    const bool rotary = r.type == AnimalType::fox || r.type == AnimalType::wolf;
    switch (gait) {
        case Gait::Walk: {
            // A few centimetres of bob, whatever the size.
            const float hip = r.hipHeight(r.legs[kFL]);
            // Divided by the hip height because the spec holds bob as a share of it; a shoulder of
            // 1 gives 0.015 before the division.
            const float bob = std::clamp(0.015f * r.shoulder, 0.01f, 0.04f) / hip;
            // Taller animals step more slowly: a shoulder of 0.42 allows 0.6 s, and 1.62 or more
            // allows 1.2 s.
            const float cycle = std::clamp(0.6f + (r.shoulder - 0.42f) * 0.5f, 0.6f, 1.2f);
            return {{0.25f, 0.75f, 0, 0.5f}, 0.6f, 0.04f, bob, 2, 1, 3, 0.12f, cycle, 0.4f};
        }
        case Gait::Trot:
            return {{0, 0.5f, 0.5f, 0}, sp.runDuty, 0.08f, 0.04f, 2, 1.5f, 3, 0.2f, 0.5f, 0.26f};
        case Gait::Gallop:
            return {rotary ? std::array<float, 4>{0.6f, 0.5f, 0, 0.1f}
                           : std::array<float, 4>{0.5f, 0.6f, 0, 0.1f},
                    sp.runDuty, 0.14f, 0.05f, 1, 5, 6, 0.3f, 0.55f, 0.26f};
        case Gait::Amble:
            return {{0.25f, 0.75f, 0, 0.5f}, sp.runDuty, 0.05f, 0.02f, 2, 1, 3, 0.1f, 0.9f, 0.5f};
        case Gait::Lope:
            return {{0.45f, 0.6f, 0, 0.15f}, sp.runDuty, 0.1f, 0.05f, 1, 4, 5, 0.25f, 0.5f, 0.3f};
    }
    return {};
}

// A looping stride for `speed`: each foot stands still on the ground while the animal moves
// forward at that speed, so the cycle and stance fit what the legs can reach.
NamedClip GaitClip(const Rig& r, const std::string& name, Gait gait, float speed) {
    GaitSpec g = SpecFor(gait, r);
    // Starts as good as unlimited; the leg with the shortest possible stride then sets the limit
    // for all four.
    float maxStride = 1e9f;
    for (const Leg& leg : r.legs) {
        const float h = r.hipHeight(leg);
        // The highest the hip can rise over the foot, from the bob at its top plus the lift that
        // pitching gives a hip away from the body's centre.
        const float top = h * (1 - g.lower + g.bob) + std::abs(leg.hip.z) * std::sin(glm::radians(g.pitch));
        // A little under full length, so the knee never has to lock straight. With reach 1 and top
        // 0.8 the foot can go 0.6 each way, a stride of 1.2.
        const float reach = 0.985f * (leg.upper + leg.lower);
        maxStride = std::min(maxStride, 2 * std::sqrt(std::max(reach * reach - top * top, 0.0f)));
    }
    // A stride of 1.2 at speed 10 and duty 0.3 gives 0.4 s.
    const float cycle = std::clamp(maxStride / (speed * g.duty), g.minCycle, g.cycle);
    // If the shortest cycle was forced, the foot stays down for less of it. At speed 20 the
    // example needs 0.2 s but gets 0.26, so duty drops to about 0.23 and the stance is still 1.2.
    const float duty = std::min(g.duty, maxStride / (speed * cycle));
    const float stance = speed * duty * cycle;  // how far a standing foot travels back

    ClipWriter w(r, name, WrapMode::Loop);
    const int samples = 64;
    const float hip = r.hipHeight(r.legs[kFL]);
    // Inclusive, giving 65 keys: the last repeats the first pose, so the loop has no jump.
    for (int k = 0; k <= samples; ++k) {
        const float u = static_cast<float>(k) / samples;
        const float t = u * cycle;
        Pose p(r);
        p.body.y = hip * (-g.lower + g.bob * std::cos(2 * kPi * g.bobsPerCycle * u));
        p.bodyTurn.x = g.pitch * std::sin(2 * kPi * u);
        // Subtracting the body's pitch counters the tilt the neck inherits from it; only the nod
        // remains.
        p.neck.x = g.nod * std::sin(2 * kPi * g.bobsPerCycle * u + 0.6f) - p.bodyTurn.x;
        p.tail.y = 8 * std::sin(2 * kPi * u);
        p.trunk = 6 * std::sin(2 * kPi * u);
        for (int l = 0; l < 4; ++l) {
            // Share of the cycle since this foot landed. The added 1 keeps it from going negative:
            // u = 0.1 with phase 0.5 gives 0.6.
            const float s = std::fmod(u - g.phase[l] + 1, 1.0f);
            Vector3& foot = p.feet[l];
            if (s < duty) {
                // Lands half a stance ahead of rest and moves back at exactly the ground speed,
                // reaching half a stance behind when s equals duty.
                foot.z += stance * 0.5f - speed * s * cycle;
            } else {
                const float q = (s - duty) / (1 - duty);
                // The swing starts where the stance ended and finishes at the next landing spot,
                // so the path has no break.
                foot.z += -stance * 0.5f + stance * Smooth(0, 1, q);
                // Off the ground at once and down at the last moment: a foot near the ground
                // while the body moves on would be seen to slide.
                foot.y = g.lift * hip * std::sqrt(std::sin(kPi * q));
            }
        }
        w.Key(t, p);
    }
    return {name, w.Finish(cycle), speed};
}

NamedClip IdleClip(const Rig& r) {
    const float length = 9;
    const Species& sp = *r.species;
    // Long necks get 45 degrees on top of their rise and short ones 25: a rise of 40 with a long
    // neck bends by 85.
    const float graze = std::clamp(sp.neckRise + (r.neckLength > 0.4f * r.shoulder ? 45.0f : 25.0f), 25.0f, 100.0f);
    ClipWriter w(r, "Idle", WrapMode::Loop);
    for (int k = 0; k <= 90; ++k) {
        const float t = k * 0.1f;
        Pose p(r);
        // A 3 s breath fits three times into the 9 s clip, and the windows below are closed at
        // both ends, so the loop is seamless.
        p.body.y = 0.004f * r.shoulder * std::sin(2 * kPi * t / 3);
        p.neck.y = 25 * Window(t, 1.2f, 3.2f, 0.5f);
        p.earL = 25 * Window(t, 3.5f, 3.8f, 0.12f);
        p.earR = 25 * Window(t, 6.8f, 7.1f, 0.12f);
        // A swing takes 0.6 s, so the 1.2 s window holds two, starting from zero.
        p.tail.y = 28 * std::sin(2 * kPi * (t - 4.3f) / 0.6f) * Window(t, 4.3f, 5.5f, 0.2f);
        const float down = Window(t, 5.5f, 8.7f, 0.8f);
        p.neck.x = graze * down + 1.5f * std::sin(2 * kPi * t / 3);
        p.head.x = 15 * down;
        p.bodyTurn.x = 2 * down;
        p.trunk = 25 * down;
        w.Key(t, p);
    }
    return {"Idle", w.Finish(length), 0};
}

// The free-leg swing that moves a foot forward (positive) or back.
float ForwardSwing(float degrees) {
    // Tests which way a positive turn about x moves a hanging leg, so callers need not know the
    // engine's sign of rotation.
    const Vector3 moved = Euler(10, 0, 0) * engine::math::Down;
    return moved.z > 0 ? degrees : -degrees;
}

NamedClip AttackClip(const Rig& r, const std::string& name) {
    const float length = 1.3f;
    const float sh = r.shoulder;
    ClipWriter w(r, name, WrapMode::Once);
    // 27 keys, 0.05 s apart. The windows below have all closed by 1.3 s, so the animal ends in its
    // rest pose.
    for (int k = 0; k <= 26; ++k) {
        const float t = k * 0.05f;
        Pose p(r);
        switch (r.type) {
            case AnimalType::bear:
            case AnimalType::lion: {
                // Rearing on the hind legs and striking with the forepaws.
                const float rear = Window(t, 0.05f, 1.2f, 0.35f);
                p.bodyTurn.x = -(r.type == AnimalType::bear ? 22.0f : 28.0f) * rear;
                p.body.y = 0.1f * sh * rear;
                p.neck.x = 12 * rear;
                // One full sine from 0.35 to 0.95 s, with its peak at 0.5 and its low at 0.8, both
                // while the animal is fully reared.
                const float swing = std::sin(std::clamp((t - 0.35f) / 0.6f, 0.0f, 1.0f) * 2 * kPi);
                for (int l : {kFL, kFR}) {
                    // The bear strikes with FR alone; FL is still solved toward its rest spot on
                    // the ground.
                    if (r.type == AnimalType::bear && l == kFL) continue;
                    // The lion's forelegs swing in opposite phase, so one strikes while the other
                    // draws back. At full rear the upper angle runs between 15 and 85 degrees.
                    const float phase = l == kFR ? swing : -swing;
                    p.free[l] = true;
                    p.legAngles[l] = {ForwardSwing(50 * rear + 35 * phase * rear), ForwardSwing(-30 * rear)};
                }
                break;
            }
            case AnimalType::fox:
            case AnimalType::wolf:
            case AnimalType::hippo: {
                // Gathering, then a lunge with the jaws.
                const float gather = Window(t, 0.0f, 0.45f, 0.2f);
                const float lunge = Window(t, 0.35f, 1.1f, 0.2f);
                p.body.z = -0.06f * sh * gather + 0.12f * sh * lunge;
                p.body.y = -0.05f * sh * gather;
                const float snap = r.type == AnimalType::hippo ? -35.0f : -12.0f;
                // The neck first lifts, since `snap` is negative, then drops 18 degrees as the
                // lunge carries the body forward.
                p.neck.x = snap * Window(t, 0.2f, 0.6f, 0.15f) + 18 * Window(t, 0.55f, 1.0f, 0.12f);
                p.head.x = snap * 0.6f * Window(t, 0.2f, 0.6f, 0.15f);
                if (r.type == AnimalType::wolf) p.head.x += 10 * Window(t, 0.85f, 1.15f, 0.1f);
                break;
            }
            case AnimalType::zebra: {
                // Weight onto the forelegs and a kick back with both hind legs.
                const float kick = Window(t, 0.2f, 1.0f, 0.25f);
                p.bodyTurn.x = 10 * kick;
                p.body.y = -0.03f * sh * kick;
                p.neck.x = 20 * kick;
                // Only the hind legs are posed by angle; the forelegs stay solved to the ground
                // and carry the tilted body.
                for (int l : {kHL, kHR}) {
                    p.free[l] = true;
                    p.legAngles[l] = {ForwardSwing(-55 * kick), ForwardSwing(30 * kick)};
                }
                p.tail.x = -40 * kick;
                break;
            }
            default: {
                // Head down and a thrust with horns, antlers or tusks, tossed up at the end;
                // twice for the rhino and the elephant.
                const bool twice = r.type == AnimalType::rhino || r.type == AnimalType::elephant;
                // The two windows do not overlap, so their sum stays within 1 and the second
                // thrust is as deep as the first.
                const float down = twice ? Window(t, 0.0f, 0.55f, 0.18f) + Window(t, 0.6f, 1.1f, 0.15f)
                                         : Window(t, 0.0f, 0.8f, 0.25f);
                const float toss = twice ? Window(t, 0.45f, 0.7f, 0.1f) + Window(t, 1.0f, 1.3f, 0.1f)
                                         : Window(t, 0.7f, 1.2f, 0.15f);
                p.neck.x = 28 * down - 22 * toss;
                p.head.x = 12 * down - 10 * toss;
                p.body.z = 0.1f * sh * down;
                p.body.y = -0.03f * sh * down;
                p.bodyTurn.x = 3 * down - 2 * toss;
                p.trunk = -30 * toss + 20 * down;
                break;
            }
        }
        w.Key(t, p);
    }
    return {name, w.Finish(length), 0};
}

NamedClip DeathClip(const Rig& r) {
    const float length = 1.8f;
    ClipWriter w(r, "Death", WrapMode::ClampForever);
    const float hip = r.hipHeight(r.legs[kFL]);
    const float roll = 86;
    const Quaternion lying = Euler(0, 0, roll);
    // Which way is down once the body lies on its side, seen from the body.
    const Vector3 ground = glm::normalize(glm::inverse(lying) * engine::math::Down);
    for (int k = 0; k <= 36; ++k) {
        const float t = k * 0.05f;
        // The stages overlap: the legs buckle until 0.4 s, the body rolls from 0.3 to 1.1 s, and a
        // small fading bounce follows until 1.5 s.
        const float buckle = Smooth(0, 0.4f, t);
        const float fall = Smooth(0.3f, 1.1f, t);
        const float settle = std::sin(std::clamp((t - 1.1f) / 0.4f, 0.0f, 1.0f) * kPi) * (1 - Smooth(1.1f, 1.6f, t));
        Pose p(r);
        const float standing = r.bodyPosition.y - 0.15f * hip * buckle;
        const float lyingHeight = r.width * 0.5f * 0.92f;
        // Blends from the buckled height to the lying one, 0.46 of the width, and subtracts the
        // rest height because the pose stores an offset.
        p.body.y = (1 - fall) * standing + fall * lyingHeight - r.bodyPosition.y + 0.02f * r.shoulder * settle;
        // Slides the body away from the side its back falls to, by 0.4 of the height it loses. The
        // sign comes from `ground`, so it follows the direction of the roll.
        p.body.x = fall * (r.bodyPosition.y - lyingHeight) * 0.4f * (ground.x < 0 ? 1.0f : -1.0f);
        p.bodyTurn = {6 * buckle * (1 - fall), 0, roll * fall};
        for (int l = 0; l < 4; ++l) {
            // Feet leave the ground as the body rolls, so the legs are posed by angle instead of
            // being solved to fixed spots.
            p.free[l] = true;
            const float bend = (r.legs[l].front ? 1.0f : -1.0f) * 25;
            p.legAngles[l] = {ForwardSwing((r.legs[l].front ? -10.0f : 10.0f) * buckle + 8 * fall),
                              ForwardSwing(-bend * buckle * (1 - 0.5f * fall))};
        }
        // Neck and head laid toward the ground as the body goes over.
        const Vector3 neckDir = glm::normalize(
            glm::mix(r.neckRotation * Forward, glm::normalize(Forward + ground * 0.9f), fall));
        // Directions are blended and normalized in body space, then turned into rotations from
        // straight ahead.
        const Quaternion neck = engine::math::FromToRotation(Forward, neckDir);
        const Vector3 headDir = glm::normalize(
            glm::mix(r.neckRotation * r.headRotation * Forward, glm::normalize(Forward + ground * 0.35f), fall));
        p.neckAbsolute = neck;
        // The head direction is also in body space; undoing the neck's rotation makes it local to
        // the neck, its parent.
        p.headAbsolute = glm::inverse(neck) * engine::math::FromToRotation(Forward, headDir);
        p.tail.x = 15 * fall;
        p.trunk = 20 * fall;
        w.Key(t, p);
    }
    return {"Death", w.Finish(length), 0};
}

}  // namespace

std::vector<NamedClip> MakeClips(const Rig& rig) {
    const Species& sp = *rig.species;
    std::vector<NamedClip> clips;
    clips.push_back(IdleClip(rig));
    clips.push_back(GaitClip(rig, "Walk", Gait::Walk, sp.walkSpeed));
    // Kept as a copy because the species' own name below needs the same clip and speed.
    NamedClip run = GaitClip(rig, "Run", sp.run, sp.runSpeed);
    NamedClip attack = AttackClip(rig, "Attack");
    clips.push_back(run);
    clips.push_back(attack);
    clips.push_back(DeathClip(rig));
    // The charge asks for the species' own names; they play the same clips.
    const std::string runName(AnimalModel::RunClipName(rig.type));
    const std::string attackName(AnimalModel::AttackClipName(rig.type));
    // Skipped when the names match, so no clip is added twice under one name. A bear ends up with
    // both "Run" and "run", sharing one clip.
    if (runName != "Run") clips.push_back({runName, run.clip, run.speed});
    if (attackName != "Attack") clips.push_back({attackName, attack.clip, 0});
    return clips;
}

}  // namespace game::animal
