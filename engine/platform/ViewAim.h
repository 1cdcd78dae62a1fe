#pragma once
#include <optional>

#include "engine/core/Math.h"

namespace engine {

// The view the player aims, for tools that turn it toward a point (a script's look_at). The
// player rig implements it and registers itself while it is enabled; with none registered,
// nothing can be aimed.
class ViewAim {
public:
    virtual ~ViewAim() = default;

    // Where the view looks from, in world space.
    virtual Vector3 eyePosition() const = 0;
    // Degrees: yaw about +y from +z toward +x, pitch above the horizon.
    virtual void SetYawPitch(float yawDegrees, float pitchDegrees) = 0;
    // The latest shot from this view once it has met something: what a tool walks its aim onto
    // a target with.
    struct Landing {
        Vector3 origin{0.0f};
        Vector3 direction{0.0f, 0.0f, 1.0f};  // the way it was fired
        Vector3 point{0.0f};                  // what it met first
    };
    virtual std::optional<Landing> lastShotLanded() const { return std::nullopt; }

    static ViewAim* current();
    static void Register(ViewAim& aim);
    static void Unregister(const ViewAim& aim);  // only if it is the registered one
};

}  // namespace engine
