#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A capsule along local x, y or z (direction 0, 1, 2). `height` is the full length, caps
// included; a height below twice the radius makes a sphere. The radius scales with the larger
// of the two other axes of the transform's scale.
class CapsuleCollider final : public Collider {
public:
    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& center);
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);
    int direction() const { return direction_; }
    void SetDirection(int direction);

protected:
    Shape BuildShape(const Vector3& scale) override;
    Vector3 shapeOffset() const override { return center_; }

private:
    Vector3 center_{0};
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

}  // namespace engine
