/*
 * Holds at most one screenshot request and, once a frame is complete, reads the device's pixels
 * and writes them as a PNG. RequestScreenshot stores the path in a shared slot, where a later
 * request replaces an earlier one, and CaptureRequestedScreenshot empties the slot and passes the
 * pixels to WritePng.
 */
#include "engine/render/Screenshot.h"

#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"

#include <stb_image_write.h>

#include <optional>
#include <vector>

namespace engine::render {
namespace {

std::optional<std::filesystem::path>& Pending() {
    static std::optional<std::filesystem::path> path;
    return path;
}

}  // namespace

void RequestScreenshot(const std::filesystem::path& path) {
    Pending() = path;
}

bool ScreenshotPending() {
    return Pending().has_value();
}

void CaptureRequestedScreenshot() {
    if (!Pending()) return;
    // Copied out before the slot is reset. Resetting before the read means a failed capture is
    // reported once and not retried every frame.
    const std::filesystem::path path = *Pending();
    Pending().reset();
    RenderDevice& device = Device();
    std::vector<uint8_t> rgba;
    if (!device.ReadPixels(device.frameWidth(), device.frameHeight(), rgba)) {
        Log::Warning("Screenshot not written, the " + std::string(device.Name()) +
                     " renderer holds no pixels: " + path.string());
        return;
    }
    if (WritePng(path, device.frameWidth(), device.frameHeight(), rgba)) {
        Log::Info("Screenshot written: " + path.string());
    }
}

bool WritePng(const std::filesystem::path& path, int width, int height,
              std::span<const uint8_t> rgbaBottomUp) {
    const size_t row = static_cast<size_t>(width) * 4;
    // The sign checks come first because a negative width would already have turned row into a
    // huge unsigned number.
    if (width <= 0 || height <= 0 || rgbaBottomUp.size() < row * height) {
        Log::Error("Screenshot has no pixels: " + path.string());
        return false;
    }
    std::vector<uint8_t> topDown(row * height);
    for (int y = 0; y < height; ++y) {
        // With a height of 3, output row 0 comes from source row 2.
        const uint8_t* src = rgbaBottomUp.data() + row * (height - 1 - y);
        std::copy(src, src + row, topDown.begin() + static_cast<std::ptrdiff_t>(row * y));
    }
    for (size_t i = 3; i < topDown.size(); i += 4) topDown[i] = 255;
    if (path.has_parent_path()) {
        std::error_code ec;
        // The error code keeps this from throwing; if the folder is still missing, the write below
        // fails and is logged.
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, topDown.data(), static_cast<int>(row))) {
        Log::Error("Screenshot could not be written: " + path.string());
        return false;
    }
    return true;
}

}  // namespace engine::render
