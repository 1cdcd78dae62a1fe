#include <gtest/gtest.h>

#include "apps/longshot/Options.h"

using longshot::ParseOptions;

TEST(OptionsTest, EveryOptionIsRead) {
    const auto r =
        ParseOptions({"--headless", "--data-dir", "/tmp/d", "--config", "c.json", "--seed", "7",
                      "--dt", "0.02", "--frames", "30", "--scene", "2_Gameplay", "--script",
                      "s.jsonl", "--screenshot", "out.png", "--offline", "--fullscreen"});
    ASSERT_TRUE(r.error.empty()) << r.error;
    const auto& o = r.options;
    EXPECT_TRUE(o.headless && o.offline && o.fullscreen);
    EXPECT_EQ(*o.dataDir, "/tmp/d");
    EXPECT_EQ(*o.config, "c.json");
    EXPECT_EQ(*o.seed, 7u);
    EXPECT_DOUBLE_EQ(o.dt, 0.02);
    EXPECT_EQ(*o.frames, 30);
    EXPECT_EQ(o.scene, "2_Gameplay");
    EXPECT_EQ(*o.script, "s.jsonl");
    EXPECT_EQ(*o.screenshot, "out.png");
}

TEST(OptionsTest, DefaultsBootTheMainMenuAtSixtyFramesASecond) {
    const auto r = ParseOptions({});
    EXPECT_EQ(r.options.scene, "0_MainMenu");
    EXPECT_DOUBLE_EQ(r.options.dt, 1.0 / 60.0);
    EXPECT_FALSE(r.options.headless);
}

TEST(OptionsTest, BadArgumentsAreNamed) {
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "x"}, "--seed needs a whole number, not \"x\""},
        {{"--dt", "0"}, "--dt needs seconds between 0 and 1, not \"0\""},
        {{"--dt", "-1"}, "--dt needs seconds between 0 and 1, not \"-1\""},
        {{"--frames", "ten"}, "--frames needs a count, not \"ten\""},
        {{"--warp"}, "unknown option \"--warp\""},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseOptions(c.args).error, c.error);
}
