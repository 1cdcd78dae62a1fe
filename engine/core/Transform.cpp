/*
 * Keeps the tree of transforms and converts between local and world space. Only local position,
 * rotation and scale are stored as the truth; the world matrix and rotation are caches, filled on
 * demand from the parent's. Setters therefore go through MarkDirty, which invalidates the
 * transform and everything below it, and world-space setters first convert their value to the
 * parent's space. Reparenting also keeps the scene's root list, the object's scene and its active
 * state in step with the tree.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {
// Shared by all transforms and raised by each MarkDirty call, so an unchanged value means that no
// transform was marked in between.
uint64_t gChangeCount = 0;
}  // namespace

uint64_t Transform::changeCount() {
    return gChangeCount;
}

void Transform::MarkDirty() {
    ++gChangeCount;
    hasChanged = true;
    if (dirty_) return;  // a dirty transform's descendants are dirty too
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

// Brings the caches up to date, parents first: asking the parent for its matrix cleans it too. A
// clean transform thus has clean ancestors, which is what lets MarkDirty stop early.
void Transform::UpdateWorld() const {
    if (!dirty_) return;
    // Applied from right to left: scale, then rotation, then translation.
    Matrix4x4 local = glm::translate(Matrix4x4(1), localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(Matrix4x4(1), localScale_);
    if (parent_) {
        world_ = parent_->localToWorldMatrix() * local;
        // Multiplied from the rotations rather than taken from the matrix, so scale can't distort
        // it. Normalising stops rounding errors from building up along the chain.
        worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    // Kept at unit length, because worldToLocalMatrix uses the conjugate as the inverse.
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return world_;
}
// Built from the inverted steps rather than by inverting the matrix: a flat axis (scale 0,
// as UI panels pop from) inverts to 0 instead of filling the result with NaN.
Matrix4x4 Transform::worldToLocalMatrix() const {
    const auto invert = [](float s) { return s != 0 ? 1 / s : 0.0f; };
    const Vector3 inverseScale(invert(localScale_.x), invert(localScale_.y), invert(localScale_.z));
    // Undoes the local steps in reverse order: translation, rotation, then scale. Nothing is
    // cached, so each call walks up to the root.
    const Matrix4x4 local = glm::scale(Matrix4x4(1), inverseScale) *
                            glm::mat4_cast(glm::conjugate(localRotation_)) *
                            glm::translate(Matrix4x4(1), -localPosition_);
    return parent_ ? local * parent_->worldToLocalMatrix() : local;
}

Vector3 Transform::position() const {
    // The fourth column of the matrix holds the translation.
    return Vector3(localToWorldMatrix()[3]);
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetRotation(q);
    SetPosition(p);
}

// Multiplies the scales axis by axis and ignores rotation, so it only approximates the true scale
// when a rotated child sits under an uneven one.
Vector3 Transform::lossyScale() const {
    const Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3(1);
    return parentScale * localScale_;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * Vector4(p, 1));
}
Vector3 Transform::TransformVector(const Vector3& v) const {
    // The 0 in w leaves out the translation; points use 1.
    return Vector3(localToWorldMatrix() * Vector4(v, 0));
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1));
}
Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    // Uses rotation alone, so the length is kept, unlike InverseTransformVector, which also undoes
    // scale.
    return glm::inverse(rotation()) * d;
}
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return Vector3(worldToLocalMatrix() * Vector4(v, 0));
}

void Transform::Translate(const Vector3& v, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(v) : v));
}

void Transform::Rotate(const Vector3& eulers, Space space) {
    const Quaternion r = math::Euler(eulers);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
    const Quaternion r = math::AngleAxis(degrees, axis);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    const Quaternion r = math::AngleAxis(degrees, axis);
    // Swings the offset from the point, then turns the object by the same amount. With the point
    // at the origin, (1,0,0) turned 180 degrees about y lands at (-1,0,0).
    SetPosition(point + r * (position() - point));
    SetRotation(r * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
    const Vector3 d = target - position();
    // A target closer than about a millionth of a unit gives no usable direction, so the rotation
    // is left alone.
    if (math::SqrMagnitude(d) > 1e-12f) SetRotation(math::LookRotation(d, up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // IsChildOf also accepts the object itself and its descendants, so this refuses any parent
    // that would close a loop.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) return;
    GameObject& go = gameObject();
    // Refused while either is being taken apart: the tree being freed is already listed.
    if (go.tornDown_ || (parent && parent->gameObject().tornDown_)) {
        Log::Error("Cannot set the parent of \"" + go.name() + "\" while " +
                   (go.tornDown_ ? "it" : "\"" + parent->gameObject().name() + "\"") +
                   " is being destroyed");
        return;
    }
    const bool wasDestroying = go.IsDestroying();
    // Read before the links change, because all three are worked out through the old parent.
    const Vector3 p = position();
    const Quaternion r = rotation();
    const Vector3 s = lossyScale();
    Scene* scene = go.scene();
    // A transform is listed either in its parent's children or among its scene's roots, so it
    // leaves the one list before it joins the other.
    if (parent_) {
        std::erase(parent_->children_, this);
    } else if (scene) {
        scene->RemoveRoot(&go);
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        Scene* target = parent_->gameObject().scene();
        // A child lives in its parent's scene, so a parent in another scene takes the whole object
        // along.
        if (target && target != scene) Engine::Current().MoveToScene(go, *target);
    } else if (scene) {
        scene->AddRoot(&go);
    }
    if (worldPositionStays) {
        const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1);
        // Divides out the new parent's scale: a world scale of 6 under a parent of 2 becomes 3. A
        // flat parent axis can't be divided by, so the world value is stored as it is. Written
        // directly, since SetRotation below marks the change.
        localScale_ = Vector3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y,
                              ps.z != 0 ? s.z / ps.z : s.z);
        SetRotation(r);
        SetPosition(p);
    } else {
        dirty_ = false;  // the parent changed, so children must recompute too
        MarkDirty();
    }
    // The new parent may be inactive, or the old one may have been, so the effective state is
    // worked out again.
    go.RefreshActiveInHierarchy(!parent_ || parent_->gameObject().activeInHierarchy());
    if (wasDestroying) Destroy(&go);  // marked with its old parent: it still goes
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// Walks down one name at a time: "Body/Head" looks for a child "Body", then for "Head" among its
// children. The first match in sibling order wins, objects being destroyed are passed over, and an
// empty path gives this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->gameObject().name() == name && !c->gameObject().IsDestroying()) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

// Also true for the transform itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    std::vector<Transform*> roots;
    if (parent_) {
        list = &parent_->children_;
    } else if (Scene* s = gameObject().scene()) {
        // Roots have no parent list, so a temporary one is built from the scene to share the
        // search below.
        for (GameObject* g : s->roots()) roots.push_back(&g->transform());
        list = &roots;
    }
    if (!list) return 0;
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        if (Scene* s = gameObject().scene()) {
            s->RemoveRoot(&gameObject());
            s->AddRoot(&gameObject(), index);
        }
        return;
    }
    auto& list = parent_->children_;
    std::erase(list, this);
    // Clamped after the removal, so the list's size is the last valid place: among three siblings,
    // any index above 2 becomes 2.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // An index far beyond any real list, which the clamp turns into the last place.
    SetSiblingIndex(1 << 30);
}

void Transform::DetachChildren() {
    // A copy, because each SetParent removes a child from children_ during the loop.
    const std::vector<Transform*> children = children_;
    for (Transform* c : children) c->SetParent(nullptr);
}

}  // namespace engine
