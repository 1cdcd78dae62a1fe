/*
 * Checks how transforms convert between local and world space, how they behave when given a new
 * parent, and how changes are made known through a global count and a flag on each transform. The
 * space tests share Rig, a chain of three transforms with turns and uneven scale, so that an error
 * in the order of rotation and scale shows up. Results are compared within a tolerance, since
 * values pass through several conversions. The last test sets scale to zero, where the inverse
 * conversions have nothing to divide by.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Transform.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

TEST(TransformChangeCount, ReadsLeaveItAndEveryKindOfChangeMovesIt) {
    TestWorld world;
    Transform& parent = world.Create("Parent")->transform();
    Transform& child = world.Create("Child")->transform();
    child.SetParent(&parent);

    // Read after the setup, because creating and parenting may move the count as well.
    uint64_t before = Transform::changeCount();
    (void)child.position();
    (void)child.rotation();
    (void)child.lossyScale();
    EXPECT_EQ(Transform::changeCount(), before);

    // Each lambda has a type of its own; the plus turns them all into the same function pointer
    // type, which the braced list needs. The last one detaches the first child, so it relies on
    // the SetParent above.
    const auto changes = {
        +[](Transform& t) {
            t.SetPosition({1, 2, 3});
        },
        +[](Transform& t) { t.SetLocalRotation(math::Euler(0, 30, 0)); },
        +[](Transform& t) {
            t.SetLocalScale({2, 2, 2});
        },
        +[](Transform& t) { t.GetChild(0)->SetParent(nullptr, false); },
    };
    for (auto change : changes) {
        // Taken anew for each change, so one change cannot hide that the next went uncounted.
        before = Transform::changeCount();
        change(parent);
        EXPECT_GT(Transform::changeCount(), before);
    }
}

TEST(TransformChangeCount, MovingAParentFlagsItsChild) {
    TestWorld world;
    Transform& parent = world.Create("Parent")->transform();
    Transform& child = world.Create("Child")->transform();
    child.SetParent(&parent);
    (void)child.position();
    // Cleared by hand after the setup, so it can only be true below because the parent moved.
    child.hasChanged = false;

    parent.SetPosition({0, 5, 0});
    EXPECT_TRUE(child.hasChanged);
    EXPECT_FLOAT_EQ(child.position().y, 5);
}

// The tolerance is a distance in world units, not a limit on each coordinate.
bool Near(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    return math::Distance(a, b) < tolerance;
}

// Compared by the axes they turn to: angles from a quaternion dot are coarse near zero.
bool SameRotation(const Quaternion& a, const Quaternion& b) {
    return Near(a * math::Forward, b * math::Forward) && Near(a * math::Up, b * math::Up);
}

// A parent turned about two axes and scaled unevenly, under a grandparent that is also turned.
struct Rig {
    // Declared first because the references below are created from it, and members are initialised
    // in order of declaration.
    TestWorld world;
    Transform& grand = world.Create("Grand")->transform();
    Transform& parent = world.Create("Parent")->transform();
    Transform& child = world.Create("Child")->transform();
    Rig() {
        grand.SetPositionAndRotation({10, 0, -5}, math::Euler(0, 90, 0));
        grand.SetLocalScale({2, 2, 2});
        // With false the local values are kept and the world pose is not, so the numbers set next
        // are plain local ones.
        parent.SetParent(&grand, false);
        parent.SetLocalPosition({1, 2, 3});
        parent.SetLocalRotation(math::Euler(30, 45, 0));
        parent.SetLocalScale({1, 3, 0.5f});
        child.SetParent(&parent, false);
        child.SetLocalPosition({0.5f, -1, 2});
        child.SetLocalRotation(math::Euler(0, 0, 20));
    }
};

TEST(TransformSpaces, PointsAndDirectionsRoundTripThroughRotatedScaledParents) {
    Rig rig;
    const Vector3 points[] = {{0, 0, 0}, {1, 2, 3}, {-4, 0.5f, 7}};
    for (const Vector3& p : points) {
        // The three pairs differ in what they apply: points take position, rotation and scale,
        // vectors leave out position, and directions take rotation alone. Each must be undone by
        // its own inverse.
        EXPECT_TRUE(Near(rig.child.InverseTransformPoint(rig.child.TransformPoint(p)), p));
        EXPECT_TRUE(Near(rig.child.InverseTransformVector(rig.child.TransformVector(p)), p));
        EXPECT_TRUE(Near(rig.child.InverseTransformDirection(rig.child.TransformDirection(p)), p));
    }
    // The local position is measured in the parent's space, so the parent has to map it to the
    // child's world position.
    EXPECT_TRUE(Near(rig.child.position(), rig.parent.TransformPoint(rig.child.localPosition())));
    // Directions turn but do not stretch.
    EXPECT_NEAR(math::Magnitude(rig.child.TransformDirection({0, 0, 1})), 1.0f, 1e-5);
    EXPECT_TRUE(Near(rig.child.forward(), rig.child.TransformDirection(math::Forward)));
}

TEST(TransformSpaces, SettingWorldValuesUnderATurnedParentReadsThemBack) {
    Rig rig;
    const Vector3 p{3, -2, 8};
    const Quaternion q = math::Euler(10, 200, -35);
    // World values have to be converted into the space of the turned and scaled parent, then read
    // back through it.
    rig.child.SetPositionAndRotation(p, q);
    EXPECT_TRUE(Near(rig.child.position(), p));
    EXPECT_TRUE(SameRotation(rig.child.rotation(), q));
    rig.child.LookAt(Vector3{0, 0, 0});
    // Looking from p to the origin gives the direction 0 - p, brought to length one.
    EXPECT_TRUE(Near(rig.child.forward(), math::Normalized(-p)));
}

TEST(TransformSpaces, ReparentingKeepsWorldPoseOnlyWhenAsked) {
    for (bool stays : {true, false}) {
        Rig rig;
        Transform& other = rig.world.Create("Other")->transform();
        other.SetPositionAndRotation({-3, 1, 4}, math::Euler(0, -60, 15));
        other.SetLocalScale({0.5f, 0.5f, 0.5f});
        const Vector3 worldPos = rig.child.position();
        const Quaternion worldRot = rig.child.rotation();
        const Vector3 localPos = rig.child.localPosition();
        // When the pose stays, the local values are recomputed for Other; when it does not, they
        // are kept and the child moves in the world.
        rig.child.SetParent(&other, stays);
        if (stays) {
            // The tolerance is wider here, as the position goes out of one chain of parents and
            // into another.
            EXPECT_TRUE(Near(rig.child.position(), worldPos, 1e-3f));
            EXPECT_TRUE(SameRotation(rig.child.rotation(), worldRot));
        } else {
            EXPECT_TRUE(Near(rig.child.localPosition(), localPos));
            EXPECT_TRUE(Near(rig.child.position(), other.TransformPoint(localPos)));
        }
        rig.child.SetParent(nullptr, true);
        // Only the run that kept the pose has a world position to compare with; in the other the
        // child has already moved.
        if (stays) {
            EXPECT_TRUE(Near(rig.child.position(), worldPos, 1e-3f));
            EXPECT_TRUE(SameRotation(rig.child.rotation(), worldRot));
        }
    }
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// UI pops scale their panels from zero; children placed meanwhile must not be lost.
TEST(TransformSpaces, PlacingUnderAFlattenedParentKeepsFiniteValues) {
    // The scales are flat on all axes, on the up axis alone, and on the forward axis alone.
    for (const Vector3 scale : {Vector3(0), Vector3(1, 0, 1), Vector3(2, 2, 0)}) {
        TestWorld world;
        Transform& parent = world.Create("Panel")->transform();
        parent.SetPositionAndRotation({1, 1, 1}, math::Euler(0, 30, 0));
        parent.SetLocalScale(scale);
        Transform& child = world.Create("Button")->transform();
        // Keeping the world pose means dividing by the panel's scale, which is zero on at least
        // one axis.
        child.SetParent(&parent, true);
        EXPECT_TRUE(Finite(child.localPosition()) && Finite(child.localScale()));
        child.SetPosition({4, 5, 6});
        EXPECT_TRUE(Finite(child.localPosition()));
        if (scale.x != 0 && scale.z != 0) {  // only the parent's up axis is flat
            // Height is not checked: at a y scale of zero, every child lies at the panel's own
            // height of 1, so the 5 asked for cannot be reached.
            EXPECT_NEAR(child.position().x, 4, 1e-4);
            EXPECT_NEAR(child.position().z, 6, 1e-4);
        }
        EXPECT_TRUE(Finite(parent.InverseTransformPoint({1, 2, 3})));
        EXPECT_TRUE(Finite(parent.InverseTransformVector({1, 2, 3})));
        // A zero scale could hide a bad local value. Growing the panel back to full size would
        // bring it out in the child's world position.
        parent.SetLocalScale(Vector3(1));
        EXPECT_TRUE(Finite(child.position()));
    }
}

}  // namespace
