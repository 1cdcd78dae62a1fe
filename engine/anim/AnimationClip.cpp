/*
 * Reads keyframe clips from JSON and samples their tracks at a given time. FromJson builds a clip
 * from its tracks and events, reporting faulty parts through the load context and leaving them
 * out, and LoadFile wraps it for the Resources loader registered at the end. Sampling relies on
 * what reading ensures: a track has at least one key, its times do not decrease, and its values
 * sit in the vector list or the rotation list according to its property.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <fstream>
#include <optional>

#include "engine/anim/JsonFields.h"
#include "engine/core/Log.h"

LONGSHOT_ENUM_NAMES(engine::AnimatedProperty,
                    {"localPosition", engine::AnimatedProperty::LocalPosition},
                    {"localRotation", engine::AnimatedProperty::LocalRotation},
                    {"localEulerAngles", engine::AnimatedProperty::LocalEulerAngles},
                    {"localScale", engine::AnimatedProperty::LocalScale});
LONGSHOT_ENUM_NAMES(engine::KeyInterpolation, {"linear", engine::KeyInterpolation::Linear},
                    {"step", engine::KeyInterpolation::Step});

namespace engine {
namespace {

using animjson::FieldScope;
using animjson::Index;
using animjson::ReadOptional;
using animjson::ReadRequired;

// The key at or before `time` and how far it is toward the next one.
struct Segment {
    size_t index;
    // From 0 up to but not including 1. At 0 the key at `index` is used alone, so no next key has
    // to exist.
    float toward;
};

// Needs at least one key. With times 0, 0.4 and 1, time 0.7 finds next = 2 and i = 1, halfway, so
// toward is 0.5. upper_bound picks a key strictly later than `time`, so the divisor is above zero
// even where two keys share a time; between the first and last times, the later of such a pair
// wins.
Segment Locate(const std::vector<float>& times, float time, KeyInterpolation mode) {
    if (times.size() == 1 || time <= times.front()) return {0, 0};
    if (time >= times.back()) return {times.size() - 1, 0};
    const size_t next = std::upper_bound(times.begin(), times.end(), time) - times.begin();
    const size_t i = next - 1;
    if (mode == KeyInterpolation::Step) return {i, 0};
    return {i, (time - times[i]) / (times[next] - times[i])};
}

bool ReadKey(const Json& j, KeyframeTrack& track, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("expected a key {\"time\": t, \"value\": v}");
        return false;
    }
    animjson::WarnUnknownKeys(j, {"time", "value"}, ctx);
    float time = 0;
    if (!ReadRequired(j, "time", time, ctx)) return false;
    // Equal times pass, which lets a track jump from one value to another at a single moment.
    if (!track.times.empty() && time < track.times.back()) {
        FieldScope scope(ctx, "time");
        ctx.Error("key times must not decrease");
        return false;
    }
    // Euler angles go to the vector list with positions and scales; just localRotation fills
    // `rotations`. The value is added together with its time, so a key that fails to read leaves
    // both lists the same length.
    if (track.property == AnimatedProperty::LocalRotation) {
        Quaternion q = math::Identity();
        if (!ReadRequired(j, "value", q, ctx)) return false;
        track.AddKey(time, q);
    } else {
        Vector3 v{0};
        if (!ReadRequired(j, "value", v, ctx)) return false;
        track.AddKey(time, v);
    }
    return true;
}

std::optional<KeyframeTrack> ReadTrack(const Json& j, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("expected a track object");
        return std::nullopt;
    }
    animjson::WarnUnknownKeys(j, {"path", "property", "interpolation", "keys"}, ctx);
    KeyframeTrack track;
    // The property must be known before the keys are read, since ReadKey chooses the value's type
    // by it.
    if (!ReadOptional(j, "path", track.path, ctx) ||
        !ReadRequired(j, "property", track.property, ctx) ||
        !ReadOptional(j, "interpolation", track.interpolation, ctx))
        return std::nullopt;
    const auto keys = j.find("keys");
    FieldScope scope(ctx, "keys");
    if (keys == j.end() || !keys->is_array()) {
        ctx.Error("expected a list of keys");
        return std::nullopt;
    }
    for (size_t i = 0; i < keys->size(); ++i) {
        FieldScope key(ctx, Index("", i));
        // The result is ignored on purpose: a bad key has been reported and the remaining keys are
        // still wanted.
        ReadKey((*keys)[i], track, ctx);
    }
    // Locate and AnimationClip::length read the first or last key without checking, so an empty
    // track must not get through.
    if (track.times.empty()) {
        ctx.Error("a track needs at least one key");
        return std::nullopt;
    }
    return track;
}

std::optional<AnimationEvent> ReadEvent(const Json& j, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("expected an event object");
        return std::nullopt;
    }
    animjson::WarnUnknownKeys(j, {"time", "operation", "string", "float", "int"}, ctx);
    AnimationEvent e;
    if (!ReadRequired(j, "time", e.time, ctx) || !ReadRequired(j, "operation", e.operation, ctx) ||
        !ReadOptional(j, "string", e.stringParameter, ctx) ||
        !ReadOptional(j, "float", e.floatParameter, ctx) ||
        !ReadOptional(j, "int", e.intParameter, ctx))
        return std::nullopt;
    if (e.time < 0 || e.operation.empty()) {
        FieldScope scope(ctx, e.time < 0 ? "time" : "operation");
        ctx.Error(e.time < 0 ? "must not be negative" : "must not be empty");
        return std::nullopt;
    }
    return e;
}

// Appends the items `read` accepts, in file order. A missing key is not an error and leaves `out`
// as it was; an item read as nullopt is dropped.
template <class T, class Reader>
void ReadList(const Json& j, std::string_view key, LoadContext& ctx, Reader read,
              std::vector<T>& out) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_array()) {
        FieldScope scope(ctx, key);
        ctx.Error("expected a list");
        return;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        FieldScope scope(ctx, Index(key, i));
        if (auto item = read((*it)[i], ctx)) out.push_back(std::move(*item));
    }
}

}  // namespace

Vector3 KeyframeTrack::SampleVector(float time) const {
    const Segment s = Locate(times, time, interpolation);
    // Returning here keeps index + 1 from running past the last key.
    if (s.toward == 0) return vectors[s.index];
    return vectors[s.index] + (vectors[s.index + 1] - vectors[s.index]) * s.toward;
}

Quaternion KeyframeTrack::SampleRotation(float time) const {
    // Euler angles are interpolated as plain numbers and converted afterwards, so halfway from 0
    // to 360 is 180 degrees. Slerp between the two converted rotations would not turn at all.
    if (property == AnimatedProperty::LocalEulerAngles) return math::Euler(SampleVector(time));
    const Segment s = Locate(times, time, interpolation);
    if (s.toward == 0) return rotations[s.index];
    return math::Slerp(rotations[s.index], rotations[s.index + 1], s.toward);
}

void KeyframeTrack::AddKey(float time, const Vector3& value) {
    times.push_back(time);
    vectors.push_back(value);
}

void KeyframeTrack::AddKey(float time, const Quaternion& value) {
    times.push_back(time);
    // Slerp expects unit quaternions, and values written by hand in a file may not be.
    rotations.push_back(glm::normalize(value));
}

// A set length wins. Otherwise, with the last event at 0.9 and tracks ending at 0.4 and 1.2, the
// result is 1.2. It is worked out at each call, so tracks and events added later count.
float AnimationClip::length() const {
    if (length_ >= 0) return length_;
    float last = events_.empty() ? 0.0f : events_.back().time;
    for (const auto& t : tracks_) last = std::max(last, t.times.back());
    return last;
}

// Keeps events sorted by time, which length() relies on when it takes the last one. An event goes
// after those with the same time, so ties keep the order they were added in.
void AnimationClip::AddEvent(AnimationEvent event) {
    const auto at =
        std::upper_bound(events_.begin(), events_.end(), event.time,
                         [](float time, const AnimationEvent& e) { return time < e.time; });
    events_.insert(at, std::move(event));
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& j, LoadContext& ctx,
                                                       const std::string& fallbackName) {
    if (!j.is_object()) {
        ctx.Error("expected a clip object");
        return nullptr;
    }
    std::string name = fallbackName;
    ReadOptional(j, "name", name, ctx);
    if (name.empty()) {
        FieldScope scope(ctx, "name");
        ctx.Error("a clip needs a name");
        return nullptr;
    }
    animjson::WarnUnknownKeys(j, {"name", "length", "wrapMode", "tracks", "events"}, ctx);
    auto clip = std::make_shared<AnimationClip>();
    clip->SetName(name);
    ReadOptional(j, "wrapMode", clip->wrapMode_, ctx);
    float length = -1;
    // ReadOptional also succeeds when the key is absent, so contains() is needed to keep the -1
    // default from being reported as a negative length.
    if (ReadOptional(j, "length", length, ctx) && j.contains("length")) {
        FieldScope scope(ctx, "length");
        if (length < 0)
            ctx.Error("must not be negative");
        else
            clip->length_ = length;
    }
    ReadList(j, "tracks", ctx, ReadTrack, clip->tracks_);
    // Taken before the events are read. With a length of 1.2 an event at 1.5 is refused; with no
    // length given, the same event makes the clip at least 1.5 long.
    const float explicitLength = clip->length_;
    std::vector<AnimationEvent> events;
    ReadList(
        j, "events", ctx,
        [explicitLength](const Json& e, LoadContext& c) {
            auto event = ReadEvent(e, c);
            if (event && explicitLength >= 0 && event->time > explicitLength) {
                FieldScope scope(c, "time");
                c.Error("is past the clip's length");
                return std::optional<AnimationEvent>();
            }
            return event;
        },
        events);
    // Events may stand in the file in any order, as AddEvent sorts them in.
    for (auto& e : events) clip->AddEvent(std::move(e));
    return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::LoadFile(const std::filesystem::path& file) {
    const auto doc = Resources::ReadJson(file);
    if (!doc) return nullptr;
    LoadContext ctx(file.string(), nullptr);
    ctx.objectPath = Resources::AssetName(*doc, file);
    // A file anims/deer_walk.json with no "name" inside gives a clip called "deer_walk".
    return FromJson(*doc, ctx, file.stem().string());
}

namespace {
// The variable exists for its initializer, which registers the loader during static initialization
// without a call from elsewhere.
[[maybe_unused]] const bool registered = [] {
    Resources::RegisterLoader<AnimationClip>(&AnimationClip::LoadFile);
    return true;
}();
}  // namespace

}  // namespace engine
