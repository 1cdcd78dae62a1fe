/*
 * Covers writing pixels to a PNG and the two-step screenshot request. WritePng takes RGBA rows
 * bottom first, and stb_image reads the file back to check the order. RequestScreenshot only
 * leaves a path pending, and CaptureRequestedScreenshot later uses it up, even when nothing can be
 * written.
 */
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Screenshot.h"

namespace {

using namespace engine;
using namespace engine::render;

// This only builds the path, so WritePng has to cope with the folder missing on a first run.
std::filesystem::path TempPng(const char* name) {
    return std::filesystem::temp_directory_path() / "longshot-screenshot-test" / name;
}

TEST(ScreenshotTest, RowsAreWrittenTopDownAndOpaque) {
    // Two rows as the GPU reads them: the bottom row (red) first.
    const std::vector<uint8_t> bottomUp = {255, 0, 0,   10,  255, 0, 0,   10,
                                           0,   0, 255, 255, 0,   0, 255, 255};
    const auto path = TempPng("flip.png");
    ASSERT_TRUE(WritePng(path, 2, 2, bottomUp));
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_TRUE(data);
    // With 2 pixels of 4 bytes per row, byte 2 is blue in the first row, while byte 8 is red in
    // the second.
    EXPECT_EQ(data[2], 255);   // first row in the file: blue
    EXPECT_EQ(data[8], 255);   // second row: red
    EXPECT_EQ(data[11], 255);  // alpha forced opaque
    stbi_image_free(data);
}

TEST(ScreenshotTest, TooFewPixelsOrABadPathFailWithALogLine) {
    LogCapture log;
    // A 4 × 4 image needs 64 bytes and gets 8. The next call has its full 4 bytes, so there only
    // the path can fail.
    EXPECT_FALSE(WritePng(TempPng("short.png"), 4, 4, std::vector<uint8_t>(8)));
    EXPECT_TRUE(log.Contains("Screenshot has no pixels"));
    EXPECT_FALSE(WritePng("/proc/no/such/dir/x.png", 1, 1, std::vector<uint8_t>(4)));
    EXPECT_TRUE(log.Contains("Screenshot could not be written"));
}

TEST(ScreenshotTest, TheNullRendererWritesNothingAndSaysSo) {
    SetDevice(nullptr);
    LogCapture log;
    const auto path = TempPng("headless.png");
    // A file left by an earlier run would make the exists() check below fail.
    std::filesystem::remove(path);
    RequestScreenshot(path);
    EXPECT_TRUE(ScreenshotPending());
    Device().BeginFrame(32, 32);
    CaptureRequestedScreenshot();
    EXPECT_FALSE(ScreenshotPending());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(log.Contains("Screenshot not written, the null renderer holds no pixels"));
}

}  // namespace
