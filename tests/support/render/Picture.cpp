/*
 * Takes a screenshot of a test world and reads it back as RGBA bytes for pixel checks.
 */
#include "tests/support/render/Picture.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/render/Screenshot.h"

namespace testing_support {

engine::Color Picture::At(int x, int y) const {
    // Rows are stored from the top, so y is flipped: in a 3x2 picture At(1, 0) reads pixel (2 - 1
    // - 0) * 3 + 1 = 4, at byte 16. The point must lie inside the picture.
    const size_t i = (static_cast<size_t>(height - 1 - y) * width + x) * 4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, 1};
}

float Difference(const engine::Color& a, const engine::Color& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

std::filesystem::path RenderOutputFolder(const std::string& fallbackName) {
    if (const char* out = std::getenv("LONGSHOT_RENDER_OUT")) return out;
    return std::filesystem::temp_directory_path() / fallbackName;
}

Picture Shoot(TestWorld& world, const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    engine::render::RequestScreenshot(path);
    world.Step();
    Picture picture;
    int channels = 0;
    // The final 4 forces four channels whatever the file holds, which the size copied below relies
    // on.
    stbi_uc* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 4);
    EXPECT_TRUE(data) << path;
    if (data) {
        picture.rgba.assign(data, data + static_cast<size_t>(picture.width) * picture.height * 4);
        stbi_image_free(data);
    }
    return picture;
}

}  // namespace testing_support
