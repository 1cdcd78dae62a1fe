#pragma once
#include <cstdint>
#include <optional>

#include "engine/physics/Collider.h"

namespace engine {

// Which sides of a character controller touched something during its last move.
enum class CollisionFlags : uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
constexpr bool Any(CollisionFlags flags) {
    return flags != CollisionFlags::None;
}

// An upright capsule moved only by Move: it slides along what it meets, climbs steps up to
// stepOffset and slopes up to slopeLimit, and stays skinWidth away from surfaces. It collides
// with every non-trigger collider, pushes nothing, and counts as a body for triggers. Ground
// touched from below within the slope limit counts as Below; steeper ground counts as Sides.
class CharacterController final : public Collider {
public:
    // Moves by `motion` (metres, world space); the result is also kept as collisionFlags.
    CollisionFlags Move(const Vector3& motion);

    bool isGrounded() const { return Any(flags_ & CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return flags_; }
    // The last move's displacement over the frame's delta time.
    Vector3 velocity() const { return velocity_; }

    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& center);
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }  // the full length, caps included
    void SetHeight(float height);
    float slopeLimit() const { return slopeLimit_; }  // degrees
    void SetSlopeLimit(float degrees) { slopeLimit_ = degrees; }
    float stepOffset() const { return stepOffset_; }
    void SetStepOffset(float offset) { stepOffset_ = offset; }
    float skinWidth() const { return skinWidth_; }
    void SetSkinWidth(float width) { skinWidth_ = width; }
    float minMoveDistance() const { return minMoveDistance_; }
    void SetMinMoveDistance(float distance) { minMoveDistance_ = distance; }

protected:
    Shape BuildShape(const Vector3& scale) override;
    Vector3 shapeOffset() const override { return center_; }
    bool keepsUpright() const override { return true; }
    bool isCharacter() const override { return true; }

private:
    struct Hit {
        float fraction;
        Vector3 normal;
        Vector3 point;
        float travel;  // how far the mover went before it
    };
    struct Attempt {
        Vector3 end;
        CollisionFlags flags = CollisionFlags::None;
        bool climbedSteepGround = false;
    };
    Attempt TryMove(const Vector3& from, const Vector3& motion, float step) const;
    float Rise(Vector3& p, float distance) const;
    void SlideAcross(Vector3& p, const Vector3& motion, CollisionFlags& flags) const;
    bool Descend(Vector3& p, float distance, CollisionFlags& flags) const;
    std::optional<Hit> Advance(Vector3& p, const Vector3& motion) const;
    std::optional<Hit> Sweep(const Vector3& from, const Vector3& motion) const;
    Vector3 FaceUnder(const Hit& hit, const Vector3& center) const;
    Vector3 Depenetrate(const Vector3& center) const;
    void PlaceObject(const Vector3& center) const;
    bool Walkable(const Vector3& normal) const;
    CollisionFlags Classify(const Vector3& normal) const;

    Vector3 center_{0};
    float radius_ = 0.5f;
    float height_ = 2;
    float slopeLimit_ = 45;
    float stepOffset_ = 0.3f;
    float skinWidth_ = 0.08f;
    float minMoveDistance_ = 0.001f;
    CollisionFlags flags_ = CollisionFlags::None;
    Vector3 velocity_{0};
};

}  // namespace engine
