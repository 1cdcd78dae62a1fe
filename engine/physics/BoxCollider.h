/*
 * A box collider kept as a centre and full edge lengths, a unit cube by default; the centre is
 * passed on as shapeOffset, apart from BuildShape.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& center);
    Vector3 size() const { return size_; }
    void SetSize(const Vector3& size);

protected:
    Shape BuildShape(const Vector3& scale) override;
    Vector3 shapeOffset() const override { return center_; }

private:
    Vector3 center_{0};
    Vector3 size_{1};
};

}  // namespace engine
