/*
 * Tests the rifle scope: its range marks, opening and closing fade, zoom levels, text readouts and
 * wind display. The fixture adds a camera, a canvas and text objects to the rig it inherits, and
 * MakeScope builds a scope wired to them. Tests then activate a bullet on the system, open the
 * scope with that bullet, step time and read the scope's fields. Both activations matter, since
 * the marks depend on the cartridge and on the system's zero distance.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIModule.h"
#include "game/player/DynamicScopeSystem.h"
#include "tests/game/player/RigFixture.h"

namespace game::testing {
namespace {

class ScopeTest : public RigTest {
protected:
    void SetUp() override {
        // The base set-up comes first, as the world and the system used below come from it.
        RigTest::SetUp();
        engine::Screen::SetSize(1280, 720);
        world.engine().AddModule<engine::ui::UIModule>();
        camera = world.Create("Camera")->AddComponent<engine::render::Camera>();
        // 60 degrees is the unzoomed view, which opening starts from and closing has to restore.
        camera->fieldOfView = 60.0f;
        canvas = engine::GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<engine::ui::Canvas>();
        zero = TextObject("m_zeroDistanceText");
        zoom = TextObject("m_zoomLevelText");
        bullet = Bullet();
        system->ActivateBullet(bullet);
    }

    // Builds a scope whose fields are complete before it starts. maxDistance decides how many
    // marks it creates. A second call only replaces the stored pointer, so a test that wants a
    // single scope destroys the earlier one itself.
    DynamicScopeSystem& MakeScope(float maxDistance = 1000.0f) {
        engine::GameObject* object = engine::GameObject::Create("Scope", nullptr, true);
        // Kept inactive while the fields are filled in, so that the component starts with its
        // camera, texts, range and zoom levels in place. Activating it earlier would build the
        // marks from the defaults.
        object->SetActive(false);
        object->transform().SetParent(&canvas->transform(), false);
        scope = object->AddComponent<DynamicScopeSystem>();
        scope->m_mainCamera = camera;
        scope->m_maxScopeDropDistance = maxDistance;
        scope->m_zeroDistanceText = zero->GetComponent<engine::ui::Text>();
        scope->m_zoomLevelText = zoom->GetComponent<engine::ui::Text>();
        // Each level holds its label, its field of view in degrees and its sensitivity multiplier.
        // The first one applies when the scope opens.
        scope->m_zoomLevels = {{"4x", 15, 0.5f}, {"8x", 7.5f, 0.25f}, {"12x", 5, 0.15f}};
        object->SetActive(true);
        world.Step();  // the canvas takes the screen's size
        return *scope;
    }

    // Reads the scope made last, so MakeScope has to come first.
    float Alpha() const { return scope->m_canvasGroup->alpha; }

    engine::render::Camera* camera = nullptr;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* zero = nullptr;
    engine::GameObject* zoom = nullptr;
    std::shared_ptr<BulletProperties> bullet;
    DynamicScopeSystem* scope = nullptr;
};

TEST_F(ScopeTest, MarksEveryHundredMetresWideningWithRange) {
    struct Case {
        float maxDistance;
        size_t marks;
    };
    // One mark per full 100 m, with the limit itself included: 950 gives 9, 99 gives none and 100
    // gives exactly one.
    for (const Case c : {Case{1000, 10}, Case{950, 9}, Case{99, 0}, Case{100, 1}}) {
        SCOPED_TRACE(c.maxDistance);
        DynamicScopeSystem& s = MakeScope(c.maxDistance);
        ASSERT_EQ(s.m_dropIndicators.size(), c.marks);
        for (size_t i = 0; i < c.marks; ++i)
            EXPECT_EQ(s.m_dropIndicators[i].m_distance, 100.0f * static_cast<float>(i + 1));
        // Removed at once, so that the next case does not run beside an older scope on the same
        // canvas.
        engine::DestroyImmediate(&s.gameObject());
        world.Step();
    }
    DynamicScopeSystem& s = MakeScope();
    // Width grows by 17.5 per 100 m: index 3 is 400 m and 4 × 17.5 = 70, index 9 is 1000 m and
    // gives 175. The wind bar's limit is the width of its mark.
    const std::pair<size_t, float> widths[] = {{0, 17.5f}, {3, 70.0f}, {9, 175.0f}};
    for (const auto& [index, width] : widths) {
        EXPECT_FLOAT_EQ(s.m_dropIndicators[index].m_dropIndicator->sizeDelta().x, width);
        EXPECT_FLOAT_EQ(s.m_dropIndicators[index].m_windIndicatorMaxWidth, width);
    }
    EXPECT_EQ(s.m_dropIndicators[3].m_dropIndicator->gameObject().name(), "Indicator R");
    EXPECT_EQ(s.m_dropIndicators[3].m_dropIndicator->transform().parent()->gameObject().name(),
              "Indicator 400");
}

TEST_F(ScopeTest, OpeningWaitsItsDelayThenFadesAndZoomsLinearly) {
    DynamicScopeSystem& s = MakeScope();
    s.ScopeActivation(true, bullet, 0.15f, false);
    // The scope counts as active from the call on, while the view and alpha still wait for the
    // delay.
    EXPECT_TRUE(s.m_isActive);
    world.StepSeconds(0.14, 0.01);
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_EQ(camera->fieldOfView, 60.0f);
    // 0.14 + 0.06 is 0.20 s, so 0.05 s of the fade have passed after the 0.15 s delay. The bounds
    // are wide because frame rounding moves the exact value.
    world.StepSeconds(0.06, 0.01);  // about half-way through the 0.1 s fade
    EXPECT_GT(Alpha(), 0.2f);
    EXPECT_LT(Alpha(), 0.8f);
    const float halfway = camera->fieldOfView;
    // View and alpha share one progress value. At alpha 0.5 the view would be 60 - 45 × 0.5 = 37.5
    // degrees.
    EXPECT_NEAR(halfway, 60.0f + (15.0f - 60.0f) * Alpha(), 0.01f);
    // Closing mid-fade fades back from where it got to.
    s.ScopeActivation(false, bullet, 0.0f, false);
    world.Step(0.01);
    EXPECT_LT(Alpha(), 0.8f);
    // Restarting the close from the fully open state would put the view near 15 degrees, below the
    // value saved at half-way.
    EXPECT_GT(camera->fieldOfView, halfway);
    world.StepSeconds(0.2, 0.01);
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_EQ(camera->fieldOfView, 60.0f);
    EXPECT_EQ(DynamicScopeSystem::ScopeSensitivityMultiplier(), 1.0f);
}

TEST_F(ScopeTest, ReadoutsShowTheZoomAndTheZeroInThreeDigits) {
    DynamicScopeSystem& s = MakeScope();
    system->m_zeroDistances = {50.0f, 100.0f, 300.0f};
    // The bullet is activated again after the list of zero distances is replaced, so that the
    // system works from the new list and starts at 50.
    system->ActivateBullet(bullet);
    // The last argument skips the fade, so the texts and the view are checked without a frame in
    // between.
    s.ScopeActivation(true, bullet, 0.0f, true);
    EXPECT_EQ(TextOf(*zero), "050");
    EXPECT_EQ(TextOf(*zoom), "4x");
    EXPECT_EQ(camera->fieldOfView, 15.0f);
    system->CycleZeroDistanceUp();
    EXPECT_EQ(TextOf(*zero), "100");
    // The mark at the zero range is hidden, with its wind bar left shown.
    EXPECT_FALSE(s.m_dropIndicators[0].m_dropIndicator->gameObject().activeSelf());
    EXPECT_TRUE(s.m_dropIndicators[0].m_windIndicator->gameObject().activeSelf());
}

TEST_F(ScopeTest, ZoomStepsStayWithinTheLevelsAndReapplyTheirView) {
    DynamicScopeSystem& s = MakeScope();
    struct Step {
        bool in;
        const char* label;
        float fov, sensitivity;
    };
    // The first step zooms out at the lowest level and the fourth zooms in at the highest. Both
    // must stay where they are instead of running past the list.
    const Step steps[] = {{false, "4x", 15, 0.5f},
                          {true, "8x", 7.5f, 0.25f},
                          {true, "12x", 5, 0.15f},
                          {true, "12x", 5, 0.15f},
                          {false, "8x", 7.5f, 0.25f}};
    for (const Step& step : steps) {
        // The view is disturbed before each step, so a step that stops at a limit passes only if
        // it writes the level's view again.
        camera->fieldOfView = 40.0f;
        step.in ? s.ZoomIn() : s.ZoomOut();
        EXPECT_EQ(TextOf(*zoom), step.label);
        EXPECT_EQ(camera->fieldOfView, step.fov);
        EXPECT_EQ(DynamicScopeSystem::ScopeSensitivityMultiplier(), step.sensitivity);
    }
}

TEST_F(ScopeTest, MarksBeyondTheZeroSitBelowTheCentreAndCloseOnesAreDropped) {
    DynamicScopeSystem& s = MakeScope();
    auto slow = Bullet(400.0f);
    system->ActivateBullet(slow);
    s.ScopeActivation(true, slow, 0.0f, true);
    // Two steps reach 12x, where the same drop covers more of the screen and more marks keep their
    // distance from each other.
    s.ZoomIn();
    s.ZoomIn();
    world.StepSeconds(0.2);
    float previous = 0.0f;
    int shown = 0;
    for (const ScopeDropIndicator& record : s.m_dropIndicators) {
        // Skips marks dropped for lack of room as well as the one switched off at the zero range,
        // since neither takes part in the spacing.
        if (record.m_isHidden || !record.m_dropIndicator->gameObject().activeSelf()) continue;
        const float y = record.m_dropIndicator->anchoredPosition().y;
        // Nearer marks are left out of this check because they need not lie below the centre.
        if (record.m_distance > 100.0f) {
            EXPECT_LT(y, 0.0f) << record.m_distance;
        }
        if (shown > 0) {
            // y falls as the range grows, so previous - y is the gap to the last mark shown. The
            // first one has nothing to be compared with.
            EXPECT_GE(previous - y, s.m_minDistanceToPreviousIndicator);
        }
        previous = y;
        ++shown;
    }
    // Without a minimum count the loop would also pass if it had skipped every mark.
    EXPECT_GE(shown, 3);
}

TEST_F(ScopeTest, SlowCartridgesGetNoMarks) {
    DynamicScopeSystem& s = MakeScope();
    // This speed is too low for a usable drop table, so all ten marks of the default range must be
    // hidden.
    auto slow = Bullet(90.0f);
    system->ActivateBullet(slow);
    s.ScopeActivation(true, slow, 0.0f, true);
    for (const ScopeDropIndicator& record : s.m_dropIndicators) EXPECT_TRUE(record.m_isHidden);
}

TEST_F(ScopeTest, WindIndicators) {
    engine::GameObject* speed = TextObject("m_windSpeedText");
    engine::GameObject* up = TextObject("m_windUpSpeedText");
    engine::GameObject* arrow =
        engine::GameObject::Create("m_windDirectionIndicator", nullptr, true);
    DynamicScopeSystem& s = MakeScope();
    // The wind fields are filled after the scope has started, so it has to look at them while
    // running and not only at its start.
    s.m_windSpeedText = speed->GetComponent<engine::ui::Text>();
    s.m_windUpSpeedText = up->GetComponent<engine::ui::Text>();
    // The cast gives a usable pointer only because the object was created with a rectangle
    // transform.
    s.m_windDirectionIndicator = dynamic_cast<engine::ui::RectTransform*>(&arrow->transform());
    auto windy = Bullet();
    // Set before the bullet is activated, so that its flight is worked out with wind.
    windy->m_affectedByWind = true;
    system->ActivateBullet(windy);
    struct Case {
        const char* what;
        engine::Vector3 wind;
        MeasurementUnits units;
        std::string speedText, upText;
        float arrow;  // degrees about the view axis, in 0..360
    };
    // Wind is given in km/h: 36 / 3.6 = 10 m/s, or 32.81 ft/s. The vertical part has its own text,
    // 3.6 km/h being 1 m/s or 3.28 ft/s. It is not mixed into the main speed, which would
    // otherwise read about 32.97.
    const Case cases[] = {
        {"calm", {0, 0, 0}, MeasurementUnits::Metric, "0.00 m/s", "0.00 m/s", 0},
        {"along the view", {0, 0, 36}, MeasurementUnits::Metric, "10.00 m/s", "0.00 m/s", 0},
        {"against the view", {0, 0, -36}, MeasurementUnits::Metric, "10.00 m/s", "0.00 m/s", 180},
        {"from the left",
         {36, 3.6f, 0},
         MeasurementUnits::Imperial,
         "32.81 ft/s",
         "3.28 ft/s",
         270},
    };
    s.ScopeActivation(true, windy, 0.0f, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        system->GlobalEnvironmentProperties()->m_windSpeedInMetric = c.wind;
        system->GlobalEnvironmentProperties()->m_measurementUnit = c.units;
        // One second of frames lets the arrow finish turning from the previous case.
        world.StepSeconds(1.0);
        EXPECT_EQ(TextOf(*speed), c.speedText);
        EXPECT_EQ(TextOf(*up), c.upText);
        // Compares the rotations themselves, so that 0 and 360 degrees count as the same
        // direction.
        EXPECT_LT(engine::math::Angle(s.m_windDirectionIndicator->localRotation(),
                                      engine::math::Euler(0, 0, c.arrow)),
                  0.05f);
    }
    // Calm: every shown bar eases to one unit wide, centred half a unit right; no extra mark.
    system->GlobalEnvironmentProperties()->m_windSpeedInMetric = {0, 0, 0};
    world.StepSeconds(2.0);
    for (const ScopeDropIndicator& record : s.m_dropIndicators) {
        if (record.m_isHidden) continue;
        EXPECT_NEAR(record.m_windIndicator->sizeDelta().x, 1.0f, 1e-3f) << record.m_distance;
        // A bar is placed by its centre, so half its width keeps the inner end on the middle line.
        EXPECT_NEAR(record.m_windIndicator->anchoredPosition().x, 0.5f, 1e-3f);
    }
    EXPECT_FALSE(s.m_extraWindPointIndicator->gameObject().activeSelf());
}

TEST_F(ScopeTest, AStrongCrosswindClampsLongBarsToTheirMarkAndWarns) {
    engine::GameObject* warning = world.Create("m_extremeWindText");
    warning->SetActive(false);
    DynamicScopeSystem& s = MakeScope();
    s.m_extremeWindTextEnabled = true;
    s.m_extremeWindText = warning;
    auto windy = Bullet(400.0f);
    windy->m_affectedByWind = true;
    system->ActivateBullet(windy);
    // A pure crosswind of 600 km/h, about 167 m/s, pushes the drift of far marks past the width of
    // their bars.
    system->GlobalEnvironmentProperties()->m_windSpeedInMetric = {600, 0, 0};
    s.ScopeActivation(true, windy, 0.0f, true);
    s.ZoomIn();
    s.ZoomIn();
    world.StepSeconds(2.0);
    EXPECT_TRUE(warning->activeSelf());
    const ScopeDropIndicator& far = s.m_dropIndicators.back();
    if (!far.m_isHidden) {
        // The last mark is at 1000 m with a limit of 175, so a clamped bar is 176 wide. The extra
        // unit is the width a bar keeps even in calm air.
        EXPECT_NEAR(far.m_windIndicator->sizeDelta().x, far.m_windIndicatorMaxWidth + 1.0f, 0.01f);
    }
    // Closing without a fade has to take the warning away in the call itself, as no frame runs
    // before the check.
    s.ScopeActivation(false, windy, 0.0f, true);
    EXPECT_FALSE(warning->activeSelf());
}

}  // namespace
}  // namespace game::testing
