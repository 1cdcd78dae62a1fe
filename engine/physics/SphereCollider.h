#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// The radius scales with the largest axis of the transform's scale.
class SphereCollider final : public Collider {
public:
    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& center);
    float radius() const { return radius_; }
    void SetRadius(float radius);

protected:
    Shape BuildShape(const Vector3& scale) override;
    Vector3 shapeOffset() const override { return center_; }

private:
    Vector3 center_{0};
    float radius_ = 0.5f;
};

}  // namespace engine
