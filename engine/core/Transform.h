#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class Space { World, Self };

// Position, rotation and scale in a parent-child tree. World values are cached and
// recomputed after a change anywhere above.
class Transform : public Component {
public:
    bool TakesFrameSteps() const override { return false; }

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const { return math::EulerAngles(localRotation_); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(math::Euler(e)); }

    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 eulerAngles() const { return math::EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& e) { SetRotation(math::Euler(e)); }
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * math::Forward; }
    Vector3 right() const { return rotation() * math::Right; }
    Vector3 up() const { return rotation() * math::Up; }
    void SetForward(const Vector3& f) { SetRotation(math::LookRotation(f)); }

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& v, Space space = Space::Self);
    void Rotate(const Vector3& eulers, Space space = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& target, const Vector3& up = math::Up);
    void LookAt(const Transform& target, const Vector3& up = math::Up) {
        LookAt(target.position(), up);
    }

    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(index); }
    // A child by name, or by a path of names below this one ("Body/Head").
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void DetachChildren();

    // Changes since the flag was last cleared (renderers and physics read it).
    bool hasChanged = true;
    // Counts changes of every transform, so a consumer can tell at once that nothing moved
    // since it last looked, without visiting its transforms.
    static uint64_t changeCount();

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    void MarkDirty();
    void UpdateWorld() const;

    Vector3 localPosition_{0};
    Quaternion localRotation_ = math::Identity();
    Vector3 localScale_{1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable Matrix4x4 world_{1};
    mutable Quaternion worldRotation_ = math::Identity();
    mutable bool dirty_ = true;
};

}  // namespace engine
