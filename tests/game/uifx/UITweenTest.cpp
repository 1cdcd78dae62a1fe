/*
 * Checks the tween arithmetic on its own, without a world: looping, the end of the first run,
 * duration from speed, and the easing curves. Time enters only through Step, which takes elapsed
 * seconds and returns the value reached, so the results depend on nothing but the arguments.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/uifx/UITween.h"

using namespace game::uifx;
using engine::Vector3;

TEST(UITweenTest, LoopsRestartOrTurnBackAndCarryWhatRunsPastAnEnd) {
    // The tween runs from 0 to 10 in one second. At 1.25 s Yoyo is 0.25 into the way back, 10 -
    // 2.5 = 7.5, while Restart is 0.25 into a new run, 2.5. At 10.3 s ten whole runs drop out and
    // 0.3 remains, giving 3 for both, since ten is even and Yoyo faces forward again.
    const struct {
        const char* what;
        LoopType loop;
        float elapsed;
        float expected;
    } cases[] = {
        {"inside the first run", LoopType::Yoyo, 0.25f, 2.5f},
        {"on the way back", LoopType::Yoyo, 1.25f, 7.5f},
        {"forward again", LoopType::Yoyo, 2.5f, 5.0f},
        {"whole cycles in one step", LoopType::Yoyo, 10.3f, 3.0f},
        {"inside the first run", LoopType::Restart, 0.25f, 2.5f},
        {"from the start again", LoopType::Restart, 1.25f, 2.5f},
        {"third run", LoopType::Restart, 2.5f, 5.0f},
        {"whole runs in one step", LoopType::Restart, 10.3f, 3.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UITween tween({0, 0, 0}, {10, 0, 0}, 1.0f, Ease::Linear, c.loop);
        EXPECT_NEAR(tween.Step(c.elapsed).x, c.expected, 1e-3f);
        // The same time in small frames lands on the same value.
        UITween framed({0, 0, 0}, {10, 0, 0}, 1.0f, Ease::Linear, c.loop);
        float x = 0;
        // Rounding guards against a product just below a whole number, which a plain cast would
        // cut to one frame too few.
        const int frames = static_cast<int>(std::lround(c.elapsed * 100));
        for (int i = 0; i < frames; ++i) x = framed.Step(0.01f).x;
        // The tolerance is wider than above because the rounding errors of up to 1030 additions
        // pile up.
        EXPECT_NEAR(x, c.expected, 1e-2f);
    }
}

TEST(UITweenTest, TheFirstRunEndsAfterOneDuration) {
    UITween tween({1, 1, 1}, {0.9f, 1, 1}, 0.3f, Ease::OutElastic, LoopType::Yoyo);
    // 0.29 s stops just short of the 0.3 s duration, and the next 0.02 s crosses it.
    tween.Step(0.29f);
    EXPECT_FALSE(tween.firstRunDone());
    tween.Step(0.02f);
    EXPECT_TRUE(tween.firstRunDone());
}

TEST(UITweenTest, ASpeedGivesTheDurationOfTheDistance) {
    // Duration is distance over speed, whatever the direction: 10 / 45, or 0.02 / 0.1 = 0.2. No
    // distance takes no time.
    const struct {
        Vector3 from, to;
        float speed, seconds;
    } cases[] = {
        {{0, 0, 5}, {0, 0, -5}, 45, 10.0f / 45},
        {{1, 1, 1}, {0.98f, 1, 1}, 0.1f, 0.2f},
        {{0, 0, 0}, {0, 0, 100080}, 55, 100080.0f / 55},
        {{0, 0, 0}, {0, 0, 0}, 10, 0},
    };
    // The tolerance grows with the duration, about 1.8 s for the 1820 s case, and the small
    // constant keeps it above zero when the duration is 0.
    for (const auto& c : cases)
        EXPECT_NEAR(UITween::DurationAt(c.from, c.to, c.speed), c.seconds,
                    1e-3f * c.seconds + 1e-6f);
}

TEST(UITweenTest, CurvesAreFoundByNameAndRunFromZeroToOne) {
    const struct {
        const char* name;
        Ease ease;
        float half;  // the curve at half time
    } cases[] = {
        {"Linear", Ease::Linear, 0.5f},     {"OutSine", Ease::OutSine, 0.70711f},
        {"InSine", Ease::InSine, 0.29289f}, {"InQuad", Ease::InQuad, 0.25f},
        {"OutQuad", Ease::OutQuad, 0.75f},  {"InOutCubic", Ease::InOutCubic, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(EaseNamed(c.name), c.ease);
        EXPECT_NEAR(Eased(c.ease, 0), 0, 1e-4f);
        EXPECT_NEAR(Eased(c.ease, 1), 1, 1e-4f);
        EXPECT_NEAR(Eased(c.ease, 0.5f), c.half, 1e-3f);
    }
    // These curves may leave the range from 0 to 1 or bounce on the way, so just their end is
    // checked.
    for (const char* elastic : {"OutElastic", "InElastic", "OutBounce", "OutBack"}) {
        const auto ease = EaseNamed(elastic);
        ASSERT_TRUE(ease) << elastic;
        EXPECT_NEAR(Eased(*ease, 1), 1, 1e-3f) << elastic;
    }
    EXPECT_FALSE(EaseNamed("Wobbly"));
}
