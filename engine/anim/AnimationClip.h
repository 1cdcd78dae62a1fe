#pragma once
// Transform keyframe clips. A clip file (or an inline clip in a scene or prefab):
//   {"name": "Bolt", "length": 1.2, "wrapMode": "Once" | "Loop" | "PingPong" | "ClampForever",
//    "tracks": [{"path": "Bolt/Handle", "property": "localPosition", "interpolation": "linear",
//                "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.4, "value": [0, 0, -0.1]}]}],
//    "events": [{"time": 0.3, "operation": "PlayBoltSFX"},
//               {"time": 0.9, "operation": "Footstep", "float": 0.5, "int": 2, "string": "left"}]}
// Properties: localPosition, localScale ([x, y, z]), localRotation (a quaternion {x, y, z, w} or
// Euler degrees [x, y, z], blended along the shortest arc) and localEulerAngles (Euler degrees
// interpolated per component, so 0 to 360 is a full turn). Interpolation: linear or step.
// "length" defaults to the last key or event time; "path" "" (the default) is the object itself.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// What a clip's time does past its end.
enum class WrapMode { Once, Loop, PingPong, ClampForever };

enum class AnimatedProperty { LocalPosition, LocalRotation, LocalEulerAngles, LocalScale };

enum class KeyInterpolation { Linear, Step };

// The keys of one transform property of one object below the animated one.
struct KeyframeTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    KeyInterpolation interpolation = KeyInterpolation::Linear;
    std::vector<float> times;           // ascending
    std::vector<Vector3> vectors;       // position, scale, Euler angles
    std::vector<Quaternion> rotations;  // localRotation

    bool IsRotation() const {
        return property == AnimatedProperty::LocalRotation ||
               property == AnimatedProperty::LocalEulerAngles;
    }
    // Holds the first key before it and the last key after it.
    Vector3 SampleVector(float time) const;
    Quaternion SampleRotation(float time) const;
    void AddKey(float time, const Vector3& value);
    void AddKey(float time, const Quaternion& value);
};

// A call of an operation by name on the animated object's components. Every event carries all
// three parameters; the receiving operation's signature picks the one it takes.
struct AnimationEvent {
    float time = 0;
    std::string operation;
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
};

class AnimationClip final : public Asset {
public:
    // Reads a clip; faulty parts are reported through `ctx` (file, object, field) and skipped.
    // Null, with an error, when there is no clip to make (no name, not an object).
    static std::shared_ptr<AnimationClip> FromJson(const Json& j, LoadContext& ctx,
                                                   const std::string& fallbackName = {});
    // The Resources loader: the clip is named after its file unless it names itself.
    static std::shared_ptr<AnimationClip> LoadFile(const std::filesystem::path& file);

    float length() const;
    void SetLength(float seconds) { length_ = seconds; }
    WrapMode wrapMode() const { return wrapMode_; }
    void SetWrapMode(WrapMode mode) { wrapMode_ = mode; }

    const std::vector<KeyframeTrack>& tracks() const { return tracks_; }
    const std::vector<AnimationEvent>& events() const { return events_; }  // by time
    void AddTrack(KeyframeTrack track) { tracks_.push_back(std::move(track)); }
    void AddEvent(AnimationEvent event);

private:
    float length_ = -1;  // negative: the last key or event time
    WrapMode wrapMode_ = WrapMode::Once;
    std::vector<KeyframeTrack> tracks_;
    std::vector<AnimationEvent> events_;
};

}  // namespace engine

LONGSHOT_ENUM_NAMES(engine::WrapMode, {"Once", engine::WrapMode::Once},
                    {"Loop", engine::WrapMode::Loop}, {"PingPong", engine::WrapMode::PingPong},
                    {"ClampForever", engine::WrapMode::ClampForever});
