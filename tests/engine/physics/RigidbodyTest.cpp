/*
 * Exercises Rigidbody through the physics fixture: gravity, resting contact, kinematic motion,
 * forces and torques, drag, sleep and parented bodies. A typical test builds a collider, gives its
 * object a body, sets a velocity or force, advances the world with Step and compares the result
 * with a value worked out by hand. Those values rest on a fixed step of 0.02 seconds, so Step(10)
 * is 0.2 s and Step(50) is one second. Impulses are read back without a step, while continuous
 * forces need one to show.
 */
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

// Pushes the body on its object when enabled, as a pooled shell does when it is ejected.
class Pusher : public Component {
public:
    // The body is used without a null check, so an object with a Pusher needs a Rigidbody as well.
    // The push is repeated when the object is activated again.
    void OnEnable() override { GetComponent<Rigidbody>()->AddForce({3, 0, 0}, ForceMode::Impulse); }
};
// Registration lets scene JSON create the type by name, as the shell test does.
LONGSHOT_REGISTER_TYPE(Pusher) {
    type.Base<Component>();
}

Rigidbody* MakeDynamic(BoxCollider* box, float mass = 1) {
    auto* body = box->gameObject().AddComponent<Rigidbody>();
    body->SetMass(mass);
    return body;
}

TEST_F(PhysicsTest, FreeFallFollowsGravityStepByStep) {
    Rigidbody* body = MakeDynamic(Box("Crate", {0, 100, 0}, {1, 1, 1}));
    Step(10);
    // Ten steps make 0.2 s, so the speed is 1.962 downwards. The 55 below is 1 + 2 + ... + 10,
    // because step n moves the body by n times g dt squared.
    EXPECT_NEAR(body->velocity().y, -9.81f * 0.2f, 1e-4f);
    // Semi-implicit Euler: each step adds the new velocity times dt.
    EXPECT_NEAR(body->transform().position().y, 100 - 9.81f * 0.02f * 0.02f * 55, 1e-3f);

    // Gravity is changed while the body is already falling; from here on it must coast at the
    // speed it has.
    Physics::SetGravity({0, 0, 0});
    const Vector3 v = body->velocity();
    Step(5);
    ExpectNear(body->velocity(), v, 1e-5f);
}

TEST_F(PhysicsTest, AFallingBoxComesToRestOnAnother) {
    Box("Ground", {0, 0, 0}, {10, 1, 10});
    Rigidbody* body = MakeDynamic(Box("Crate", {0, 5, 0}, {1, 1, 1}));
    // Three seconds: the 4 unit drop takes about 0.9 s, which leaves roughly 2.1 s at rest for the
    // sleep check below. Noticeably fewer steps would fail it.
    Step(150);
    const Vector3 p = body->transform().position();
    // The ground's top is at 0.5 and the crate's half height is 0.5, so its centre settles near
    // 1.0.
    EXPECT_NEAR(p.y, 1.0f, 0.03f);
    EXPECT_NEAR(p.x, 0, 1e-3f);
    EXPECT_LT(glm::length(body->velocity()), 0.05f);
    EXPECT_TRUE(body->IsSleeping()) << "still for more than two seconds";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody.get(), body);
    EXPECT_NEAR(hit.point.y, p.y + 0.5f, 1e-3f);
}

TEST_F(PhysicsTest, KinematicBodiesFollowTheirTransformAndPushDynamicOnes) {
    BoxCollider* paddle = Box("Paddle", {-3, 0, 0}, {1, 2, 2});
    auto* kinematic = paddle->gameObject().AddComponent<Rigidbody>();
    kinematic->SetIsKinematic(true);
    Rigidbody* ball = MakeDynamic(Box("Ball", {0, 0, 0}, {1, 1, 1}));
    ball->SetUseGravity(false);

    // Idle steps come first: the paddle must stay exactly in place, hence the tolerance of 0, and
    // the gap of 2 between the facing sides means the ball is not touched yet.
    Step(20);
    ExpectNear(paddle->transform().position(), {-3, 0, 0}, 0);
    ExpectNear(ball->transform().position(), {0, 0, 0}, 1e-4f);

    // Each target builds on the position the last step reached, so one Step must follow each move.
    // The paddle covers 30 x 0.1 = 3 and ends at x = 0 with its front face at 0.5, which puts the
    // ball's centre near 1.0; the check against 0.9 leaves room for a little overlap.
    for (int i = 0; i < 30; ++i) {
        kinematic->MovePosition(paddle->transform().position() + Vector3(0.1f, 0, 0));
        Step();
    }
    EXPECT_NEAR(paddle->transform().position().x, 0, 1e-4f);
    EXPECT_GT(ball->transform().position().x, 0.9f) << "pushed ahead of the paddle";
    EXPECT_GT(ball->velocity().x, 0);

    kinematic->AddForce({0, 1000, 0}, ForceMode::Impulse);
    Step();
    EXPECT_NEAR(paddle->transform().position().y, 0, 0) << "forces do not move kinematic bodies";
}

TEST_F(PhysicsTest, BecomingKinematicStopsABodyAndLeavingItStartsAtRest) {
    Rigidbody* body = MakeDynamic(Box("Limb", {0, 10, 0}, {1, 1, 1}));
    Step(10);
    body->SetIsKinematic(true);
    const float y = body->transform().position().y;
    Step(10);
    EXPECT_EQ(body->transform().position().y, y);
    body->SetIsKinematic(false);
    // The 1.96 gained in the first fall must not come back. One step later the speed is 9.81 x
    // 0.02 = 0.196, so gravity acts again, starting from zero.
    EXPECT_EQ(body->velocity(), Vector3(0));
    Step();
    EXPECT_NEAR(body->velocity().y, -9.81f * 0.02f, 1e-4f);
}

struct ForceCase {
    const char* name;
    ForceMode mode;
    float expectedVelocityX;  // after one step, for 10 units of force on 2 kg
};

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ChangesVelocityAsItsModeSays) {
    Rigidbody* body = MakeDynamic(Box("Crate", {0, 0, 0}, {1, 1, 1}), 2);
    body->SetUseGravity(false);
    body->AddForce({10, 0, 0}, GetParam().mode);
    Step();
    EXPECT_NEAR(body->velocity().x, GetParam().expectedVelocityX, 1e-5f);
}

// With 10 units on 2 kg over 0.02 s, Force gives 0.1, Acceleration ignores the mass and gives 0.2,
// Impulse ignores the time and gives 5, and VelocityChange ignores both and gives 10. No two
// results are alike, so mixed-up modes cannot pass.
INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModeTest,
    ::testing::Values(ForceCase{"Force", ForceMode::Force, 10 / 2.0f * 0.02f},
                      ForceCase{"Acceleration", ForceMode::Acceleration, 10 * 0.02f},
                      ForceCase{"Impulse", ForceMode::Impulse, 10 / 2.0f},
                      ForceCase{"VelocityChange", ForceMode::VelocityChange, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, AnImpulseChangesVelocityAtOnceByItOverTheMass) {
    Rigidbody* body = MakeDynamic(Box("Crate", {0, 0, 0}, {1, 1, 1}), 4);
    body->SetUseGravity(false);
    body->SetVelocity({1, 0, 0});
    body->AddForce({0, 8, -4}, ForceMode::Impulse);
    // No step has run: (0, 8, -4) / 4 = (0, 2, -1) is added at once to the velocity already set.
    ExpectNear(body->velocity(), {1, 2, -1}, 1e-6f);
    // The crate is not rotated, so its own axes match the world's and 4 / 4 adds 1 to x.
    body->AddRelativeForce({4, 0, 0}, ForceMode::Impulse);
    ExpectNear(body->velocity(), {2, 2, -1}, 1e-6f);
}

TEST_F(PhysicsTest, APushFromAComponentEnabledBeforeTheBodyIsKept) {
    // The object loads inactive so that nothing is enabled before SetActive, and Pusher is listed
    // ahead of Rigidbody so that its push comes first. The push must still count: 3 / 2 kg = 1.5.
    ASSERT_TRUE(world.LoadSceneJson(R"({"objects": [{"name": "Shell", "active": false,
        "components": [{"type": "Pusher"}, {"type": "Rigidbody", "mass": 2, "useGravity": false},
                       {"type": "BoxCollider"}]}]})"));
    GameObject* shell = world.engine().activeScene().FindPath("Shell");
    ASSERT_TRUE(shell);
    shell->SetActive(true);
    auto* body = shell->GetComponent<Rigidbody>();
    ExpectNear(body->velocity(), {1.5f, 0, 0}, 1e-6f);
    Step(10);
    EXPECT_NEAR(shell->transform().position().x, 1.5f * 0.2f, 1e-4f);
    // A push while inactive is dropped; the body keeps its velocity across the pause.
    shell->SetActive(false);
    body->AddForce({3, 0, 0}, ForceMode::Impulse);
    shell->SetActive(true);
    // The old 1.5 was kept and reactivation made Pusher add another 1.5. Had the push on the
    // inactive body counted too, x would be 4.5.
    ExpectNear(body->velocity(), {1.5f + 1.5f, 0, 0}, 1e-6f);
}

TEST_F(PhysicsTest, TorqueImpulsesTurnAboutWorldOrBodyAxes) {
    GameObject* ball = Object("Ball", {0, 0, 0});
    ball->AddComponent<SphereCollider>();  // radius 0.5
    auto* body = ball->AddComponent<Rigidbody>();
    body->SetMass(2);
    body->SetUseGravity(false);
    // Solid sphere, 2/5 m r squared: 0.4 x 2 x 0.25 = 0.2, so a unit impulse gives 5 radians per
    // second.
    const float inertia = 0.4f * 2 * 0.25f;

    body->AddTorque({0, 1, 0}, ForceMode::Impulse);
    ExpectNear(body->angularVelocity(), {0, 1 / inertia, 0}, 1e-4f);
    body->SetAngularVelocity({0, 0, 0});
    ball->transform().SetRotation(math::Euler(0, 0, 90));
    // No step runs between the rotation and the torque, so the new pose is passed on to physics
    // here for the relative torque to use.
    Physics::SyncTransforms();
    body->AddRelativeTorque({0, 1, 0}, ForceMode::Impulse);
    ExpectNear(body->angularVelocity(), ball->transform().up() / inertia, 1e-4f);
    // The quarter turn about z lays the ball's up axis along x; abs leaves the direction open.
    EXPECT_NEAR(std::abs(body->angularVelocity().x), 1 / inertia, 1e-4f);
}

TEST_F(PhysicsTest, DragDecaysVelocityExponentially) {
    Rigidbody* body = MakeDynamic(Box("Crate", {0, 0, 0}, {1, 1, 1}));
    body->SetUseGravity(false);
    body->SetDrag(0.5f);
    body->SetVelocity({10, 0, 0});
    Step(50);
    // One second at drag 0.5 leaves 6.065. The tolerance is tight enough to reject a plain factor
    // of 1 - 0.5 x 0.02 per step, which would leave 6.050.
    EXPECT_NEAR(body->velocity().x, 10 * std::exp(-0.5f), 0.01f);
}

TEST_F(PhysicsTest, SleepAndWakeUp) {
    Rigidbody* body = MakeDynamic(Box("Crate", {0, 5, 0}, {1, 1, 1}));
    body->Sleep();
    EXPECT_TRUE(body->IsSleeping());
    Step(5);
    EXPECT_EQ(body->transform().position().y, 5) << "asleep in mid-air";
    body->WakeUp();
    EXPECT_FALSE(body->IsSleeping());
    Step(5);
    EXPECT_LT(body->transform().position().y, 5);
}

TEST_F(PhysicsTest, ABodyWithAParentMovesInWorldSpace) {
    GameObject* rig = Object("Rig", {100, 0, 0});
    rig->transform().SetRotation(math::Euler(0, 90, 0));
    BoxCollider* box = Box("Crate", {0, 0, 0}, {1, 1, 1});
    // Passing false keeps the local pose, so the crate jumps to the rig's place at x = 100.
    box->transform().SetParent(&rig->transform(), false);
    Rigidbody* body = MakeDynamic(box);
    body->SetUseGravity(false);
    body->SetVelocity({0, 0, 5});
    Step(10);
    // 5 x 0.2 s is 1 along the world's z. Had the velocity been read in the rig's turned space,
    // the crate would have moved along x.
    ExpectNear(box->transform().position(), {100, 0, 1}, 1e-4f);
}

// A ragdoll's limbs are bodies under bodies; each keeps the motion the world gives it.
TEST_F(PhysicsTest, ADynamicBodyUnderAnotherMovesOnItsOwn) {
    GameObject* torso = Object("Torso", {0, 0, 0});
    BoxCollider* arm = Box("Arm", {3, 0, 0}, {1, 1, 1});
    Rigidbody* armBody = MakeDynamic(arm);
    arm->transform().SetParent(&torso->transform());
    torso->AddComponent<BoxCollider>();
    Rigidbody* torsoBody = torso->AddComponent<Rigidbody>();
    for (Rigidbody* body : {armBody, torsoBody}) body->SetUseGravity(false);
    torsoBody->SetVelocity({0, 0, 2});

    Step(50);
    ExpectNear(torso->transform().position(), {0, 0, 2}, 1e-3f);
    // A limb dragged along by its parent's transform would end at z = 2 like the torso.
    ExpectNear(arm->transform().position(), {3, 0, 0}, 1e-3f);
}

}  // namespace
}  // namespace physics_test
