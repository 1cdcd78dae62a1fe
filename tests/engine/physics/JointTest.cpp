/*
 * Hangs, tips and kicks jointed bars to check that joints hold their anchor, respect their angle
 * limits and follow their bodies in and out of the world. A joint component sits on one body and
 * ties it to a second one, or to the world when no connected body has been set. Tests set up the
 * anchor and limits, run fixed steps, then compare the jointed end of the bar with the point where
 * it should have stayed.
 */
#include <gtest/gtest.h>

#include "engine/physics/CharacterJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

// A 1 m bar hanging from a point: dynamic, its top end jointed to the world or to a body.
class JointTest : public PhysicsTest {
protected:
    Rigidbody* Bar(const std::string& name, const Vector3& center) {
        Rigidbody* body =
            Box(name, center, {0.2f, 1, 0.2f})->gameObject().AddComponent<Rigidbody>();
        return body;
    }
    // The bar's top end, where the joint holds it.
    static Vector3 Top(const Rigidbody& bar) {
        // The local point is half the bar's length up, and it turns with the bar, so it is still
        // the jointed end after a swing.
        return bar.transform().TransformPoint({0, 0.5f, 0});
    }
};

TEST_F(JointTest, ABallJointHoldsItsAnchorWhileTheBodySwings) {
    Rigidbody* bar = Bar("Bar", {0, 5, 0});
    auto* joint = bar->gameObject().AddComponent<CharacterJoint>();
    // Anchor and axis are in the bar's own space: half a unit above its centre at y = 5 is the
    // world point (0, 5.5, 0).
    joint->anchor = {0, 0.5f, 0};
    joint->axis = {0, -1, 0};
    joint->swing1Limit = joint->swing2Limit = 60;
    ASSERT_TRUE(joint->connected());
    bar->AddForce({4, 0, 0}, ForceMode::VelocityChange);
    for (int i = 0; i < 100; ++i) {
        Step();
        // Checking after each step also catches a joint that stretches for a moment and then
        // recovers.
        ExpectNear(Top(*bar), {0, 5.5f, 0}, 0.03f);
    }
    EXPECT_LT(bar->transform().position().y, 5.1f);  // it hung down again, it did not fall
}

struct SwingCase {
    float limit;     // degrees
    float expected;  // degrees from the vertical at rest against the limit
};

class SwingLimitTest : public JointTest, public ::testing::WithParamInterface<SwingCase> {};

TEST_P(SwingLimitTest, TheConeStopsTheSwing) {
    const SwingCase c = GetParam();
    // A bar standing up on its joint falls over until the cone stops it.
    Rigidbody* bar = Bar("Bar", {0, 0.5f, 0});
    // Strong damping lets the bar settle against the limit instead of still rocking when it is
    // measured.
    bar->SetAngularDrag(5);
    auto* joint = bar->gameObject().AddComponent<CharacterJoint>();
    joint->anchor = {0, -0.5f, 0};
    joint->axis = {0, 1, 0};
    // Equal swing limits make the cone round, so the direction of the fall does not change the
    // expected tilt.
    joint->SetLimits(5, c.limit, c.limit);
    // Without a nudge the upright bar could stay balanced and never reach the cone.
    bar->AddForce({0.5f, 0, 0}, ForceMode::VelocityChange);
    Step(150);
    const float tilt = math::Angle(bar->transform().up(), math::Up);
    EXPECT_NEAR(tilt, c.expected, 4.0f);
}

// The limits are 25 degrees apart, far more than the tolerance of 4, so a limit that is ignored
// cannot pass both cases.
INSTANTIATE_TEST_SUITE_P(Limits, SwingLimitTest,
                         ::testing::Values(SwingCase{20, 20}, SwingCase{45, 45}));

TEST_F(JointTest, AHingeTurnsOnlyAboutItsAxisWithinItsLimits) {
    Rigidbody* upper = Bar("Thigh", {0, 5, 0});
    upper->SetIsKinematic(true);
    Rigidbody* lower = Bar("Shin", {0, 4, 0});
    auto* knee = lower->gameObject().AddComponent<HingeJoint>();
    knee->SetConnectedBody(upper);
    // The shin's top at 4 + 0.5 meets the thigh's bottom at 5 - 0.5, both at y = 4.5.
    knee->anchor = {0, 0.5f, 0};
    knee->axis = {1, 0, 0};
    knee->SetLimits(-30, 0);
    // Kicked forward and sideways: the hinge keeps it in its plane and stops it at 30 degrees.
    lower->AddForce({3, 0, 3}, ForceMode::VelocityChange);
    // The sharp kick gets ten steps to settle before the position checks start.
    Step(10);
    float largest = 0;
    for (int i = 0; i < 60; ++i) {
        Step();
        EXPECT_NEAR(lower->transform().position().x, 0.0f, 0.03f);
        ExpectNear(Top(*lower), {0, 4.5f, 0}, 0.03f);
        // The allowed range runs from -30 to 0, so the size of the angle is compared, not its
        // sign.
        largest = std::max(largest, std::abs(knee->angle()));
    }
    EXPECT_LT(largest, 33.0f);
    // The lower bound shows that the hinge did turn; a locked one would pass the other checks.
    EXPECT_GT(largest, 10.0f);
}

TEST_F(JointTest, ABodyLeavingTakesItsJointDownAndComingBackRestoresIt) {
    Rigidbody* parent = Bar("Parent", {0, 5, 0});
    parent->SetIsKinematic(true);
    Rigidbody* child = Bar("Child", {0, 4, 0});
    auto* joint = child->gameObject().AddComponent<CharacterJoint>();
    joint->SetConnectedBody(parent);
    joint->anchor = {0, 0.5f, 0};
    ASSERT_TRUE(joint->connected());

    parent->SetEnabled(false);
    EXPECT_FALSE(joint->connected());
    // Half a second of free fall is about 1.23 m, taking the child from 4 to below 3.
    Step(25);
    EXPECT_LT(child->transform().position().y, 3.0f);  // nothing holds it

    // The child goes back to its starting pose with no speed before the parent returns, so the
    // joint is restored with its two anchor points together.
    child->transform().SetPosition({0, 4, 0});
    child->SetVelocity(Vector3(0));
    parent->SetEnabled(true);
    EXPECT_TRUE(joint->connected());
    Step(25);
    ExpectNear(Top(*child), {0, 4.5f, 0}, 0.03f);
}

TEST_F(JointTest, DestroyingEitherEndIsSafe) {
    Rigidbody* parent = Bar("Parent", {0, 5, 0});
    Rigidbody* child = Bar("Child", {0, 4, 0});
    auto* joint = child->gameObject().AddComponent<HingeJoint>();
    joint->SetConnectedBody(parent);
    ASSERT_TRUE(joint->connected());
    // Here the connected end goes while the joint's own body stays; the second joint below loses
    // its connected end too, a body that itself carries a broken joint.
    Destroy(&parent->gameObject());
    Step(3);
    EXPECT_FALSE(joint->connected());
    // A body joining later does not fix the broken joint to the world.
    Rigidbody* other = Bar("Other", {3, 4, 0});
    EXPECT_FALSE(joint->connected());
    auto* second = other->gameObject().AddComponent<CharacterJoint>();
    second->SetConnectedBody(child);
    ASSERT_TRUE(second->connected());
    Destroy(&child->gameObject());
    Step(3);
    EXPECT_FALSE(second->connected());
}

TEST_F(JointTest, ADisabledJointHoldsNothing) {
    Rigidbody* bar = Bar("Bar", {0, 5, 0});
    auto* joint = bar->gameObject().AddComponent<CharacterJoint>();
    joint->anchor = {0, 0.5f, 0};
    joint->SetEnabled(false);
    // A free bar drops about 1.23 m in these 25 steps, to roughly 3.8, while a held one would stay
    // at 5.
    Step(25);
    EXPECT_LT(bar->transform().position().y, 4.0f);
}

TEST_F(JointTest, AKinematicBodyOnAJointFollowsItsTransformAndFallsWhenReleased) {
    Rigidbody* bar = Bar("Bar", {0, 5, 0});
    bar->SetIsKinematic(true);
    auto* joint = bar->gameObject().AddComponent<CharacterJoint>();
    joint->anchor = {0, 0.5f, 0};
    joint->axis = {0, -1, 0};
    Step(10);
    ExpectNear(bar->transform().position(), {0, 5, 0}, 1e-4f);
    bar->SetIsKinematic(false);
    // One step runs as a dynamic body before the push is given.
    Step();
    bar->AddForce({2, 0, 0}, ForceMode::VelocityChange);
    Step(20);
    EXPECT_TRUE(joint->connected());
    ExpectNear(Top(*bar), {0, 5.5f, 0}, 0.03f);
    // The sideways movement proves that the bar swings freely on the joint and is no longer fixed
    // to its transform.
    EXPECT_GT(bar->transform().position().x, 0.05f);
}

}  // namespace
}  // namespace physics_test
