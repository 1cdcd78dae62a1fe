#pragma once
#include <cstdint>
#include <filesystem>
#include <span>

namespace engine::render {

// The PNG is written when the frame that follows has been drawn completely (scene and UI).
void RequestScreenshot(const std::filesystem::path& path);
bool ScreenshotPending();
// Called once the frame is complete and before it is presented; writes a pending screenshot.
void CaptureRequestedScreenshot();

// Rows come bottom-up, as the GPU reads them; the file has them top-down and fully opaque.
bool WritePng(const std::filesystem::path& path, int width, int height,
              std::span<const uint8_t> rgbaBottomUp);

}  // namespace engine::render
