/*
 * Checks how Texture2D fills its pixels: from encoded image bytes, from files, through SetPixel
 * and from a buffer handed over. Row 0 is the bottom row in memory, whereas a PNG stores the top
 * row first, so decoding has to flip. Test images are made with WritePng in a shared temp folder
 * and read back through the texture. Failed loads are expected to return a false result and, for
 * files, to leave a log line.
 */
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Texture2D.h"
#include "tests/support/TestWorld.h"

namespace {

using namespace engine;
using namespace engine::render;

// The folder is created here because a std::ofstream does not make missing directories, and
// bad.png is written through one.
std::filesystem::path TempFolder() {
    auto dir = std::filesystem::temp_directory_path() / "longshot-texture-test";
    std::filesystem::create_directories(dir);
    return dir;
}

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
    // Binary mode keeps the PNG bytes free of newline translation on platforms that do it.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(TextureTest, DecodedImagesKeepRowZeroAtTheBottom) {
    // Written top-down in the file: the top row green, the bottom row red.
    const std::vector<uint8_t> bottomUp = {255, 0, 0, 255, 0, 255, 0, 255};
    const auto path = TempFolder() / "rows.png";
    ASSERT_TRUE(WritePng(path, 1, 2, bottomUp));
    // It starts at 1 × 1, so LoadImage has to take over the size of the image as well as its
    // pixels.
    Texture2D texture(1, 1);
    const uint32_t version = texture.version();
    ASSERT_TRUE(texture.LoadImage(ReadAll(path)));
    EXPECT_EQ(texture.width(), 1);
    EXPECT_EQ(texture.height(), 2);
    EXPECT_EQ(texture.GetPixel(0, 0), (Color{1, 0, 0, 1}));
    EXPECT_EQ(texture.GetPixel(0, 1), (Color{0, 1, 0, 1}));
    EXPECT_NE(texture.version(), version);  // the device uploads it again

    // Other image loads on this thread still see the file's own row order.
    const auto bytes = ReadAll(path);
    // stb_image can keep a flip setting between loads. If LoadImage left one switched on, the red
    // row would come first here and raw[1] would be 0.
    int w = 0, h = 0, n = 0;
    stbi_uc* raw =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw[1], 255);  // green first
    stbi_image_free(raw);
}

TEST(TextureTest, BytesThatAreNoImageLeaveTheTextureAsItWas) {
    Texture2D texture(3, 2);
    texture.Fill({0, 0, 1, 1});
    const std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    EXPECT_FALSE(texture.LoadImage(junk));
    EXPECT_EQ(texture.width(), 3);
    // (2, 1) is the last pixel of the 3 × 2 texture, so the old fill has to have survived to the
    // end.
    EXPECT_EQ(texture.GetPixel(2, 1), (Color{0, 0, 1, 1}));
}

TEST(TextureTest, LoadsAsAnAssetAndReportsMissingOrCorruptFiles) {
    testing_support::TestWorld world;
    const auto folder = TempFolder();
    ASSERT_TRUE(WritePng(folder / "ok.png", 1, 1, std::vector<uint8_t>{9, 9, 9, 255}));
    { std::ofstream(folder / "bad.png") << "garbage"; }
    Resources::AddRoot(folder);
    // The asset is found by its bare name through the root added above, while Texture2D::Load is
    // given full paths. An unreadable file and a missing one are told apart by their messages.
    EXPECT_TRUE(Resources::Load<Texture2D>("ok.png"));
    EXPECT_FALSE(Texture2D::Load(folder / "bad.png"));
    EXPECT_TRUE(world.log().Contains("Texture file is not a readable image"));
    EXPECT_FALSE(Texture2D::Load(folder / "none.png"));
    EXPECT_TRUE(world.log().Contains("Texture file not found"));
}

TEST(TextureTest, AlphaMasksStoreOneCoverageBytePerPixel) {
    Texture2D mask(4, 2, TextureFormat::Alpha8);
    // 4 × 2 pixels at one byte each make 8 bytes, where RGBA32 would take 32.
    EXPECT_EQ(mask.pixels().size(), 8u);
    mask.SetPixel(3, 1, {1, 0, 0, 0.5f});
    // Half coverage has no exact value in 8 bits (127.5 / 255), so the result may be off by up to
    // one step.
    EXPECT_NEAR(mask.GetPixel(3, 1).a, 0.5f, 1.0f / 255);
    mask.SetPixel(9, 9, Color::White());  // outside: ignored
}

}  // namespace

// Pixels decoded elsewhere are taken as they are; a buffer too short for the size is filled
// out with white rather than read past.
TEST(TextureTest, HandedOverPixelsAreKeptAndAShortBufferIsFilledOutWhite) {
    const struct {
        const char* name;
        std::vector<uint8_t> pixels;
        Color first;
        Color last;
    } cases[] = {
        {"whole", {255, 0, 0, 255, 0, 0, 255, 255}, {1, 0, 0, 1}, {0, 0, 1, 1}},
        {"short", {0, 255, 0, 255}, {0, 1, 0, 1}, {1, 1, 1, 1}},
        {"empty", {}, {1, 1, 1, 1}, {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        // The case is const, so a copy is made that can be moved into the constructor.
        std::vector<uint8_t> pixels = c.pixels;
        const Texture2D texture(2, 1, std::move(pixels));
        EXPECT_EQ(texture.format(), TextureFormat::RGBA32) << c.name;
        // 2 × 1 pixels of 4 bytes need 8 bytes, whatever length was handed in. The short case
        // supplies 4, enough for the first pixel only.
        ASSERT_EQ(texture.pixels().size(), 8u) << c.name;
        EXPECT_EQ(texture.GetPixel(0, 0), c.first) << c.name;
        EXPECT_EQ(texture.GetPixel(1, 0), c.last) << c.name;
    }
}
