#pragma once
#include <cmath>
#include <cstddef>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Bounds.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Rigidbody;
struct Pose;

// A collision shape on an object, on the object's layer. An enabled collider is in the physics
// world: with a rigid body on its object or above it, it moves with that body; otherwise it is
// static scenery that follows its transform. Triggers only report overlaps. The body a collider
// belongs to is settled when the collider or the body is enabled. Its size scales with the
// transform's lossy scale.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape; an empty box at the object's position while the
    // collider is not in a world.
    Bounds bounds() const;
    // Bullet's shape, for the physics library's own queries; null while not in a world.
    const btCollisionShape* shape() const { return shape_.get(); }

    void OnEnable() override;
    void OnDisable() override;
    bool TakesFrameSteps() const override { return false; }

protected:
    struct Shape {
        std::unique_ptr<btCollisionShape> shape;
        std::shared_ptr<const void> data;  // what the shape points into
    };
    // The Bullet shape for the given world scale; no shape when the data makes none.
    virtual Shape BuildShape(const Vector3& scale) = 0;
    // Where the shape's origin sits in the collider's local space.
    virtual Vector3 shapeOffset() const = 0;
    // Upright shapes keep world axes whatever the transform's rotation.
    virtual bool keepsUpright() const { return false; }
    virtual bool isCharacter() const { return false; }
    // Rebuilds the shape after one of its fields changed.
    void ShapeChanged();
    // World placement of the shape's origin.
    Pose worldPose() const;
    PhysicsWorld* world() const { return world_; }
    btCollisionObject* object() const { return object_.get(); }

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend class ContactEvents;
    friend Collider* ColliderOf(const btCollisionObject& object, int child);

    bool isTrigger_ = false;
    PhysicsWorld* world_ = nullptr;
    size_t worldIndex_ = 0;
    Vector3 builtScale_{0};
    // Declared in this order so the object goes before its shape and the shape before its data.
    std::shared_ptr<const void> shapeData_;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // its own, unless it is part of a body
    Rigidbody* attached_ = nullptr;              // the body it moves with, triggers included
    bool inCompound_ = false;                    // its shape is a child of attached_'s compound
    int childIndex_ = -1;
    // Last placement given to Bullet; NaN until the first.
    Vector3 syncedPosition_{NAN};
    Quaternion syncedRotation_ = math::Identity();
};

}  // namespace engine
