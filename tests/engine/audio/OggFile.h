#pragma once
#include <filesystem>

namespace test_audio {

// Encodes a mono sine tone as Ogg Vorbis at 44.1 kHz; false on an I/O error.
bool WriteOggTone(const std::filesystem::path& path, double seconds, double hz);

}  // namespace test_audio
