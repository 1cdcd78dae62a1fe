#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace engine {

// A whole file in one read (fonts and textures are large, and a byte at a time through a stream
// iterator shows at start-up); nothing when it cannot be opened or read.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path);

}  // namespace engine
