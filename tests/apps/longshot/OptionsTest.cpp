/*
 * Runs argument lists through ParseOptions and checks the result, which carries both an error text
 * and the options read. An empty error means the list was accepted; a refused list leaves a
 * message that names the option and, where there was one, quotes the value at fault. Accepted
 * lists are checked field by field, refused ones by the full text of the message.
 */
#include <gtest/gtest.h>

#include "apps/longshot/Options.h"

using longshot::ParseOptions;

// Distinct values in one call, with valueless flags mixed in between, show up an option that
// swallows its neighbour's word.
TEST(OptionsTest, EveryOptionIsRead) {
    const auto r =
        ParseOptions({"--headless",   "--data-dir", "/tmp/d",     "--config",     "c.json",
                      "--seed",       "7",          "--dt",       "0.02",         "--frames",
                      "30",           "--scene",    "2_Gameplay", "--script",     "s.jsonl",
                      "--screenshot", "out.png",    "--offline",  "--fullscreen", "--window",
                      "960x720",      "--monkey",   "120",        "--cache-dir",  "/tmp/c"});
    // Stops the test on a refused list, since the optional values below are dereferenced without a
    // check.
    ASSERT_TRUE(r.error.empty()) << r.error;
    const auto& o = r.options;
    EXPECT_TRUE(o.headless && o.offline && o.fullscreen);
    EXPECT_EQ(*o.dataDir, "/tmp/d");
    EXPECT_EQ(*o.cacheDir, "/tmp/c");
    EXPECT_EQ(*o.config, "c.json");
    EXPECT_EQ(*o.seed, 7u);
    EXPECT_DOUBLE_EQ(o.dt, 0.02);
    EXPECT_EQ(*o.frames, 30);
    EXPECT_EQ(o.scene, "2_Gameplay");
    EXPECT_EQ(*o.script, "s.jsonl");
    EXPECT_EQ(*o.screenshot, "out.png");
    EXPECT_EQ(o.windowWidth, 960);
    EXPECT_EQ(o.windowHeight, 720);
    EXPECT_DOUBLE_EQ(*o.monkey, 120.0);
}

TEST(OptionsTest, DefaultsBootTheMainMenuAtSixtyFramesASecond) {
    const auto r = ParseOptions({});
    EXPECT_EQ(r.options.scene, "0_MainMenu");
    EXPECT_DOUBLE_EQ(r.options.dt, 1.0 / 60.0);
    EXPECT_FALSE(r.options.headless);
    EXPECT_EQ(r.options.windowWidth, 1280);
    EXPECT_EQ(r.options.windowHeight, 720);
}

// Messages are compared whole, so a change of wording fails here. "20x20" has the right form and
// is still refused for its size; "nan" is refused because it lies in no range.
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
        {{"--window", "1280"}, "--window needs a size like 1280x720, not \"1280\""},
        {{"--window", "1280x"}, "--window needs a size like 1280x720, not \"1280x\""},
        {{"--window", "20x20"}, "--window needs a size like 1280x720, not \"20x20\""},
        {{"--window", "-640x480"}, "--window needs a size like 1280x720, not \"-640x480\""},
        {{"--monkey"}, "--monkey needs a value"},
        {{"--monkey", "0"}, "--monkey needs seconds between 0 and 86400, not \"0\""},
        {{"--monkey", "nan"}, "--monkey needs seconds between 0 and 86400, not \"nan\""},
        {{"--monkey", "1e9"}, "--monkey needs seconds between 0 and 86400, not \"1e9\""},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseOptions(c.args).error, c.error);
}
