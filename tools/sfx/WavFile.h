#pragma once
#include <filesystem>
#include <span>

namespace sfx {

// Writes 16-bit little-endian mono PCM; samples are clamped to [-1, 1]. False on an I/O error.
bool WriteWav(const std::filesystem::path& path, std::span<const float> samples, int sampleRate);

}  // namespace sfx
