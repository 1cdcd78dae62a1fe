// What the level makes of hit events: shots that missed, the kill debrief card and the stars.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"
#include "game/level/Game_Controller.h"
#include "game/level/KillDebrief.h"
#include "game/level/LevelStars.h"
#include "game/level/ShotRecord.h"
#include "tests/game/level/GameplayScene.h"

namespace {

using game::AnimalHit;
using game::ShotRecord;

// An animal with a head, the ground, and shots from the origin along +z. The camera has moved
// on by the time the bullets land: it shows the animal from the side.
class HitScene : public level_test::GameplayScene {
public:
    // The eye stands at (4, 1, 96) and is turned -90 degrees about y, so it looks along -x, across
    // the shots. A measurement taken in the camera's frame instead of the shot's would come out
    // clearly wrong here. The load is checked with EXPECT because gtest's ASSERT macros can't be
    // used in a constructor.
    HitScene() {
        EXPECT_TRUE(LoadSceneJson(R"({"objects": [
            {"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera"}],
             "transform": {"position": [4, 1, 96], "rotation": [0, -90, 0]}},
            {"name": "Boar", "tag": "Animal", "transform": {"position": [0, 0, 100]},
             "children": [{"name": "Body", "children": [{"name": "Head"}]}]},
            {"name": "Ground"}]})"));
        Step();
    }
    // Raises the hit event directly, without flying a bullet. The path must name an object of the
    // scene, as the result is dereferenced. The fire origin and direction describe a level shot
    // along +z, so a contact at (0.1, -0.2, 100) should measure as 100 m, 20 cm of drop and 10 cm
    // to the right. The debrief test expects the travel time and energy set here word for word on
    // the card.
    void Hit(const char* path, engine::Vector3 at = {0, 0, 100}) {
        auto point = std::make_shared<game::BulletPoint>();
        point->m_hitTransform = &At(path)->transform();
        point->m_endPoint = at;
        point->m_travelTime = 0.12f;
        point->m_kineticEnergy = 2900;
        point->m_fireOrigin = {0, 0, 0};
        point->m_fireDirection = {0, 0, 1};
        game::SniperAndBallisticsSystem::EAnyHit.Invoke(point);
    }
};

// All cases run against one ShotRecord, so missedAfter is a running total and not the misses of
// that row: it goes 0, 1, 1, 2, 2. Reordering or inserting a row changes the totals of the rows
// after it. The last row also shows that the order of contacts doesn't matter: ground first, then
// the animal, is still a hit.
TEST(ShotRecordTest, AShotMissesWhenNoneOfItsContactsIsOnAnAnimal) {
    HitScene world;
    ShotRecord shots;
    const struct {
        std::vector<const char*> contacts;
        int missedAfter;
    } cases[] = {
        {{"Boar/Body/Head"}, 0},           {{"Ground"}, 1},
        {{"Boar/Body", "Ground"}, 1},  // through the animal and into the ground behind
        {{"Ground", "Ground"}, 2},     // a ricochet off the ground and a second contact
        {{"Ground", "Boar/Body/Head"}, 2},
    };
    for (const auto& c : cases) {
        // The contacts of one shot come 0.02 s apart, well inside the gap that separates two
        // shots, so they are judged together.
        for (const char* contact : c.contacts) {
            world.Hit(contact);
            world.Step(0.02);
        }
        // Waits out the gap before reading the count, because a shot can be called a miss only
        // once no further contact can join it. It also keeps the next row's first contact from
        // being taken as part of this shot.
        world.StepSeconds(ShotRecord::kShotGap + 0.1, 0.05);
        EXPECT_EQ(shots.missedShots(), c.missedAfter) << c.contacts.front();
    }
}

// Drop is positive below the line of sight and drift is positive to its right, both in
// centimetres. In the first row a hit at (0.12, -0.4, 200) is 0.4 m low and 0.12 m right, hence 40
// and 12. The distances don't tell a straight line from a length along the sight: 300 m out and
// 1.2 m down is 300.003 m, within the tolerance.
TEST(ShotRecordTest, AHitOnAnAnimalIsMeasuredFromTheMuzzleAlongTheLineOfSight) {
    const struct {
        engine::Vector3 lineOfSight, hit;
        float distance, drop, drift;
    } cases[] = {
        {{0, 0, 1}, {0.12f, -0.4f, 200}, 200, 40, 12},
        {{0, 0, 1}, {-0.3f, 0.05f, 50}, 50, -5, -30},
        {{1, 0, 0}, {300, -1.2f, 0.5f}, 300, 120, -50},  // looking along +x, right is -z
    };
    for (const auto& c : cases) {
        game::BulletPoint point;
        // Only the end point is filled in; the muzzle position and the line of sight reach Measure
        // as arguments.
        point.m_endPoint = c.hit;
        const AnimalHit hit = ShotRecord::Measure(point, {0, 0, 0}, c.lineOfSight);
        EXPECT_NEAR(hit.distance, c.distance, 0.01f);
        EXPECT_NEAR(hit.dropCm, c.drop, 0.1f);
        EXPECT_NEAR(hit.driftCm, c.drift, 0.1f);
    }
}

// A real .308 shot from the eye's muzzle along +z at a 1 m box on a boar `distance` metres off,
// with the rifle zeroed at `zero` metres (0: the bore line) and the wind blowing along +x; the
// view is moved by `moveView` while the bullet flies.
struct FiredShot {
    // Each contact that has a transform overwrites this, so it ends up as the name of the last
    // object met.
    std::string part;       // the hit zone the bullet met, or empty
    engine::Vector3 end{};  // where
    // Empty when no hit on an animal was recorded, so tests assert on it before they read it.
    std::optional<AnimalHit> hit;
};

// Builds a fresh world for each shot and returns plain values, so nothing in the result points
// into the world that dies here. The box is centred at y 1.3 while the eye is at 1.5: it reaches
// 0.7 m below the bore line and 0.3 m above it, which leaves room for a falling bullet and for the
// rise of a zeroed one.
FiredShot FireAtBoar(float distance, float zero, float windKmh,
                     const std::function<void(engine::Transform& eye)>& moveView) {
    level_test::GameplayScene world;
    EXPECT_TRUE(world.LoadSceneJson(R"({"objects": [
        {"name": "Eye", "tag": "MainCamera", "transform": {"position": [0, 1.5, 0]},
         "components": [{"type": "Camera"}], "children": [{"name": "Muzzle"}]},
        {"name": "Boar", "tag": "Animal", "transform": {"position": [0, 1.3, )" +
                                    std::to_string(distance) + R"(]},
         "children": [{"name": "Vitals",
                       "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]}]},
        {"name": "Ballistics", "components": [{"type": "SniperAndBallisticsSystem",
            "m_zeroDistances": [)" + std::to_string(zero) +
                                    R"(], "m_fireTransform": "Eye/Muzzle",
            "m_tracersEnabled": false,
            "m_environmentProperties": "ballistics/level/HuntingAir.json"}]}]})"));
    world.Step();
    FiredShot shot;
    auto* system = game::SniperAndBallisticsSystem::instance();
    if (!system) return shot;
    system->GlobalEnvironmentProperties()->m_windSpeedInMetric = {windKmh, 0, 0};
    auto bullet =
        engine::Resources::Load<game::BulletProperties>("ballistics/player/Cartridge308.json");
    system->ActivateBullet(bullet);
    // The record and the listener below are in place before the shot, since both learn of a hit
    // from the event alone.
    ShotRecord shots;
    // The callback writes into the local shot by reference, so the subscription must not outlive
    // this function.
    const engine::Subscription listening =
        game::SniperAndBallisticsSystem::EAnyHit.Subscribe([&](const game::BulletPointPtr& p) {
            if (p->m_hitTransform) shot.part = p->m_hitTransform->gameObject().name();
            shot.end = p->m_endPoint;
        });
    // The shot is fired before the view moves. The muzzle is a child of the eye, so moving the eye
    // first would move the muzzle too and change the shot itself.
    system->FireBallisticsBullet(bullet, nullptr, nullptr);
    moveView(world.At("Eye")->transform());
    // Steps until no routine is running any more; the limit of 120 steps keeps a flight that
    // doesn't end from hanging the test.
    for (int i = 0; i < 120 && world.engine().routines().Count() > 0; ++i) world.Step();
    shot.hit = shots.lastAnimalHit();
    return shot;
}

// The expected values are worked out from where the eye stood at the moment of firing, (0, 1.5, 0)
// looking along +z: drop is 1.5 minus the end height, drift is the end x. They hold for each row,
// whatever the view does afterwards, and the "stays" row is the plain case to compare with.
TEST(ShotRecordTest, AHitIsMeasuredAgainstTheShotWhereverTheViewHasMovedBeforeItLands) {
    const struct {
        const char* view;
        engine::Vector3 position, euler;
    } moves[] = {
        {"stays", {0, 1.5f, 0}, {0, 0, 0}},
        {"recoils", {0, 1.5f, -0.05f}, {-4, 0, 0}},
        {"turns away", {0, 1.5f, 0}, {0, 25, 0}},
        {"follows the bullet from the side", {4, 2, 140}, {0, -90, 0}},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.view);
        const FiredShot shot = FireAtBoar(150, 0, 20, [&](engine::Transform& eye) {
            eye.SetPosition(move.position);
            eye.SetEulerAngles(move.euler);
        });
        ASSERT_EQ(shot.part, "Vitals");
        ASSERT_TRUE(shot.hit);
        const AnimalHit& hit = *shot.hit;
        EXPECT_NEAR(hit.distance, glm::distance(shot.end, engine::Vector3(0, 1.5f, 0)), 0.01f);
        EXPECT_NEAR(hit.dropCm, (1.5f - shot.end.y) * 100, 0.5f);
        EXPECT_NEAR(hit.driftCm, shot.end.x * 100, 0.5f);
        // These lower bounds make sure there was a real drop and drift to measure; without them a
        // shot along a straight line would satisfy the checks above.
        EXPECT_GT(hit.dropCm, 10) << "150 m of gravity";
        EXPECT_GT(hit.driftCm, 1) << "pushed right by the wind";
    }
}

// A rifle zeroed at 100 m throws the bullet up through the line of sight: it is still above the
// line short of the zero and falls below it past the zero. The card says which, never "-2 cm".
TEST(ShotRecordTest, AZeroedShotIsHighShortOfItsZeroAndLowPastIt) {
    // A negative dropCm means the bullet is above the line, which is what high stands for. The
    // last row has no zero, so the bullet leaves along the bore line and is already low at 38 m.
    const struct {
        float distance, zero;
        bool high;
    } cases[] = {{38, 100, true}, {150, 100, false}, {38, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.distance) + " m zeroed at " + std::to_string(c.zero));
        const FiredShot shot = FireAtBoar(c.distance, c.zero, 0, [](engine::Transform&) {});
        ASSERT_TRUE(shot.hit);
        EXPECT_EQ(shot.hit->dropCm < 0, c.high) << shot.hit->dropCm;
        const std::string details = game::KillDebrief::DetailsOf(*shot.hit);
        // The direction is told by the word "Rise" or "Drop", so the number after it is printed
        // without a sign.
        EXPECT_EQ(details.find('-'), std::string::npos) << details;
        EXPECT_NE(details.find(c.high ? "Rise " : "Drop "), std::string::npos) << details;
    }
}

// The words are chosen after rounding to whole centimetres. A drop of -1.6 becomes "Rise 2 cm",
// but -0.4 rounds to zero and reads "Drop 0 cm" instead of a rise of nothing. Likewise a drift of
// 0.3 rounds to zero and names no side.
TEST(ShotRecordTest, TheDebriefCardSaysWhichWayTheBulletLandedOffTheLineOfSight) {
    const struct {
        float dropCm, driftCm;
        const char* line;
    } cases[] = {
        {20, 10, "Drop 20 cm   Wind drift 10 cm right"},
        {-1.6f, -3.2f, "Rise 2 cm   Wind drift 3 cm left"},
        {-0.4f, 0.3f, "Drop 0 cm   Wind drift 0 cm"},
        {0, 0, "Drop 0 cm   Wind drift 0 cm"},
    };
    for (const auto& c : cases) {
        AnimalHit hit;
        hit.distance = 38;
        hit.timeOfFlight = 0.04f;
        hit.dropCm = c.dropCm;
        hit.driftCm = c.driftCm;
        hit.energy = 3300;
        EXPECT_EQ(game::KillDebrief::DetailsOf(hit),
                  std::string("Distance 38 m   Time of flight 0.04 s\n") + c.line +
                      "\nEnergy at impact 3300 J");
    }
}

TEST(ShotRecordTest, TheDebriefCardReadsTheCounterAndHidesAfterThreeSecondsOrATap) {
    const struct {
        const char* counter;
        int kills;
    } counters[] = {{"3 / 5", 3},  {"0 / 1", 0}, {"12 / 12", 12},
                    {"x / 5", -1}, {"3/5", -1},  {"", -1}};
    // The counter must read as a number, a spaced slash and a number. Anything else, such as "3/5"
    // or an empty text, gives -1, which can't be confused with zero kills.
    for (const auto& c : counters) EXPECT_EQ(game::KillDebrief::KillsShown(c.counter), c.kills);

    for (bool tap : {false, true}) {
        HitScene world;
        engine::GameObject* setup = world.Create("Setup");
        auto* counter = world.Create("Count")->AddComponent<engine::ui::Text>();
        auto* controller = setup->AddComponent<game::Game_Controller>();
        controller->targetCount = counter;
        // The count stands at zero before the first step, so the later "1 / 2" is seen as a rise.
        counter->text = "0 / 2";
        engine::GameObject* card = world.Create("Card");
        // Hidden from the start, so that only the debrief can be what shows it.
        card->SetActive(false);
        auto* details = world.Create("Details")->AddComponent<engine::ui::Text>();
        auto* debrief = setup->AddComponent<game::KillDebrief>();
        debrief->card = card;
        debrief->details = details;
        world.Step();
        // The hit comes before the counter changes: the card takes its figures from the hit and
        // its cue from the counter.
        world.Hit("Boar/Body/Head", {0.1f, -0.2f, 100});
        world.Step();
        EXPECT_FALSE(card->activeSelf()) << "a hit alone is no kill";
        counter->text = "1 / 2";
        engine::Time::SetTimeScale(0);  // the card counts real time
        world.Step();
        ASSERT_TRUE(card->activeSelf());
        EXPECT_EQ(details->text,
                  "Distance 100 m   Time of flight 0.12 s\nDrop 20 cm   Wind drift 10 cm right\n"
                  "Energy at impact 2900 J");
        if (tap) {
            debrief->BtnDebriefSkip();
            EXPECT_FALSE(card->activeSelf());
            continue;
        }
        // The two waits lie on either side of three seconds: still up after 2.8 s, gone after 3.1
        // s.
        world.StepSeconds(2.8, 0.05);
        EXPECT_TRUE(card->activeSelf());
        world.StepSeconds(0.3, 0.05);
        EXPECT_FALSE(card->activeSelf());
    }
}

// One star is for winning, one for having at least half the time left and one for no missed shot.
// With 180 s given, 90 s left earns the time star and 89.9 s doesn't. Running down to 0 s without
// a miss still gives two.
TEST(ShotRecordTest, StarsForTheWinTheTimeLeftAndNoMissAndTheBestIsKept) {
    const struct {
        float left, given;
        int missed, stars;
    } cases[] = {{100, 180, 0, 3}, {90, 180, 0, 3}, {89.9f, 180, 0, 2},
                 {100, 180, 1, 2}, {10, 180, 2, 1}, {0, 180, 0, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(game::LevelStars::Earned(c.left, c.given, c.missed), c.stars) << c.left;

    level_test::GameplayScene world;
    const struct {
        // The wins are played in this order against the same saved values. Level 3 earns 2, then
        // 1, which leaves the 2 standing, then 3, which replaces it.
        int level, stars, best;
    } wins[] = {{3, 2, 2}, {3, 1, 2}, {3, 3, 3}, {4, 1, 1}, {15, 2, 2}};
    for (const auto& w : wins) {
        EXPECT_EQ(game::LevelStars::KeepBest(w.level, w.stars), w.best);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("Stars" + std::to_string(w.level)), w.best);
    }
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Stars3"), 3) << "another level's win leaves it";
}

}  // namespace
