#pragma once
// Screenshots read back for pixel checks. Set LONGSHOT_RENDER_OUT to a folder to keep them.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "tests/support/TestWorld.h"

namespace testing_support {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // x from the left, y from the bottom, as screen points are.
    engine::Color At(int x, int y) const;
};

// The largest difference of the three colour channels.
float Difference(const engine::Color& a, const engine::Color& b);

// LONGSHOT_RENDER_OUT, else a folder of that name in the temporary folder.
std::filesystem::path RenderOutputFolder(const std::string& fallbackName);

// Requests a screenshot, steps one frame of the world so that it is written, and reads it back;
// an empty picture (with a test failure) when nothing was written.
Picture Shoot(TestWorld& world, const std::filesystem::path& path);

}  // namespace testing_support
