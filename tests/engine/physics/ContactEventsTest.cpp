/*
 * Checks which contact callbacks reach which objects, and in what order, as bodies touch triggers
 * and solid colliders. A recorder component placed on an object turns each callback into a line of
 * text naming the other object, and the tests compare those lines after running fixed steps.
 * Contacts are worked out during a step, so a test that moves a transform has to step before it
 * reads the log.
 */
#include <string>
#include <vector>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

// Records "<callback> <other object>" for every contact callback it receives.
class ContactRecorder : public Component {
public:
    void OnTriggerEnter(Collider& other) override { Add("Enter", other); }
    void OnTriggerStay(Collider& other) override { Add("Stay", other); }
    void OnTriggerExit(Collider& other) override { Add("Exit", other); }
    void OnCollisionEnter(const Collision& collision) override {
        // The collision is copied as well as logged, so a test can inspect its body and contacts
        // after the step; a later collision replaces it.
        calls.push_back("Collision " + collision.gameObject->name());
        last = collision;
    }
    // Consecutive repeats folded into one entry, so a sequence reads "Enter", "Stay", "Exit".
    std::vector<std::string> Phases() const {
        std::vector<std::string> out;
        // Only neighbours are compared: Enter, Stay, Stay, Exit becomes three entries, while a
        // second Enter after the Exit would still show up.
        for (const auto& c : calls)
            if (out.empty() || out.back() != c) out.push_back(c);
        return out;
    }
    std::vector<std::string> calls;
    Collision last;

private:
    void Add(const char* what, Collider& other) {
        // The name is copied into the string at once, so the entry stays readable after the other
        // object is destroyed.
        calls.push_back(std::string(what) + " " + other.gameObject().name());
    }
};

class ContactEventsTest : public PhysicsTest {
protected:
    ContactRecorder* Recorder(Component& on) {
        return on.gameObject().AddComponent<ContactRecorder>();
    }
};

using Calls = std::vector<std::string>;

TEST_F(ContactEventsTest, ABodyFallingThroughATriggerEntersStaysAndExits) {
    BoxCollider* zone = Box("Zone", {0, 0, 0}, {4, 1, 4});
    zone->SetIsTrigger(true);
    auto* ball = Object("Ball", {0, 3, 0})->AddComponent<SphereCollider>();
    ball->gameObject().AddComponent<Rigidbody>();
    ContactRecorder* zoneLog = Recorder(*zone);
    ContactRecorder* ballLog = Recorder(*ball);

    // 100 steps are 2 s, in which free fall covers about 19.6 m, so the ball passes right through
    // the zone.
    Step(100);
    EXPECT_EQ(zoneLog->Phases(), (Calls{"Enter Ball", "Stay Ball", "Exit Ball"}));
    EXPECT_EQ(ballLog->Phases(), (Calls{"Enter Zone", "Stay Zone", "Exit Zone"}));
    EXPECT_LT(ball->transform().position().y, -2) << "a trigger does not hold a body up";
}

TEST_F(ContactEventsTest, StaticCollidersInAStaticTriggerRaiseNothing) {
    Box("Zone", {0, 0, 0}, {4, 4, 4})->SetIsTrigger(true);
    // The rock lies wholly inside the zone, but neither object has a body, and a pair without one
    // makes no contact.
    ContactRecorder* log = Recorder(*Box("Rock", {0, 0, 0}, {1, 1, 1}));
    Step(5);
    EXPECT_TRUE(log->calls.empty());
}

TEST_F(ContactEventsTest, KinematicBodiesAndCharactersCountAsBodies) {
    ContactRecorder* zoneLog = Recorder(*Box("Zone", {0, 0, 0}, {2, 2, 2}));
    zoneLog->GetComponent<BoxCollider>()->SetIsTrigger(true);
    BoxCollider* limb = Box("Limb", {10, 0, 0}, {1, 1, 1});
    limb->gameObject().AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* player = Object("Player", {-10, 0, 0})->AddComponent<CharacterController>();

    Step(2);
    EXPECT_TRUE(zoneLog->calls.empty());
    limb->transform().SetPosition({0, 0, 0});
    // The first step that finds the overlap gives Enter alone; Stay begins with the step after it.
    Step();
    EXPECT_EQ(zoneLog->calls, (Calls{"Enter Limb"}));
    limb->transform().SetPosition({10, 0, 0});
    Step();
    EXPECT_EQ(zoneLog->calls, (Calls{"Enter Limb", "Exit Limb"}));
    zoneLog->calls.clear();
    // The move carries the player from x = -10 to the centre of the zone. No Rigidbody is
    // involved: the controller itself counts as one.
    player->Move({10, 0, 0});
    Step();
    EXPECT_EQ(zoneLog->calls, (Calls{"Enter Player"}));
}

TEST_F(ContactEventsTest, ChildTriggersOfABodyAlsoTellTheBodysObject) {
    GameObject* animal = Object("Animal", {0, 5, 0});
    animal->AddComponent<Rigidbody>()->SetIsKinematic(true);
    ContactRecorder* animalLog = animal->AddComponent<ContactRecorder>();
    GameObject* reach = Object("Reach");
    // Its local position stays zero, so the trigger sits on the animal and moves with it.
    reach->transform().SetParent(&animal->transform(), false);
    reach->AddComponent<SphereCollider>()->SetIsTrigger(true);
    ContactRecorder* wallLog = Recorder(*Box("Wall", {0, 0, 0}, {1, 1, 1}));

    // The sphere of radius 0.5 now spans y 0 to 1 and overlaps the wall, whose top is at 0.5.
    animal->transform().SetPosition({0, 0.5f, 0});
    Step();
    // The animal's own object has no collider, yet it hears of the contact through its body. The
    // wall is told the collider's object, Reach, not the body's.
    EXPECT_EQ(animalLog->calls, (Calls{"Enter Wall"}));
    EXPECT_EQ(wallLog->calls, (Calls{"Enter Reach"}));
}

TEST_F(ContactEventsTest, ALandingBodyAndTheGroundBothGetOneCollisionEnter) {
    ContactRecorder* groundLog = Recorder(*Box("Ground", {0, 0, 0}, {10, 1, 10}));
    BoxCollider* crate = Box("Crate", {0, 2, 0}, {1, 1, 1});
    auto* body = crate->gameObject().AddComponent<Rigidbody>();
    ContactRecorder* crateLog = Recorder(*crate);

    // The crate falls 1 m in about 0.45 s and then rests for the remainder of the 1.2 s. Resting
    // adds no second Enter.
    Step(60);
    EXPECT_EQ(crateLog->calls, (Calls{"Collision Ground"}));
    EXPECT_EQ(groundLog->calls, (Calls{"Collision Crate"}));
    EXPECT_EQ(groundLog->last.rigidbody.get(), body);
    ASSERT_EQ(crateLog->last.contacts.size(), 1u);
    // The normal given to the crate points up, away from the ground and towards the receiver.
    ExpectNear(crateLog->last.contacts[0].normal, {0, 1, 0}, 1e-3f);
    // The ground has no Rigidbody, so the crate's record of the other body is empty.
    EXPECT_FALSE(crateLog->last.rigidbody);
}

TEST_F(ContactEventsTest, CallbacksOnlyReachActiveComponents) {
    BoxCollider* zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
    zone->SetIsTrigger(true);
    ContactRecorder* log = Recorder(*zone);
    log->SetEnabled(false);
    BoxCollider* limb = Box("Limb", {0, 0, 0}, {1, 1, 1});
    limb->gameObject().AddComponent<Rigidbody>()->SetIsKinematic(true);
    Step();
    EXPECT_TRUE(log->calls.empty());
    log->SetEnabled(true);
    Step();
    // The contact began while the recorder was disabled. Enabling it does not replay the missed
    // Enter; it joins at Stay.
    EXPECT_EQ(log->calls, (Calls{"Stay Limb"}));
}

// A collider that leaves the world ends its contacts quietly, whatever the callback does.
TEST_F(ContactEventsTest, DestroyingFromACallbackEndsTheContactWithoutAnExit) {
    class Crusher : public Component {
    public:
        void OnTriggerEnter(Collider& other) override { Destroy(&other.gameObject()); }
    };
    BoxCollider* zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
    zone->SetIsTrigger(true);
    zone->gameObject().AddComponent<Crusher>();
    ContactRecorder* log = Recorder(*zone);
    // The two limbs overlap the zone in the same step, so destroying the first must not stop the
    // second from being reported.
    for (float x : {0.0f, 0.2f}) {
        BoxCollider* limb = Box("Limb", {x, 0, 0}, {1, 1, 1});
        limb->gameObject().AddComponent<Rigidbody>()->SetIsKinematic(true);
    }
    // The extra steps would bring out a Stay or a late Exit for the destroyed limbs.
    Step(3);
    EXPECT_EQ(log->calls, (Calls{"Enter Limb", "Enter Limb"}));
}

}  // namespace
}  // namespace physics_test
