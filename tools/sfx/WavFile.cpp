/*
 * Serialises float samples as a fixed 44-byte header followed by 16-bit data. Sizes are computed
 * up front, so the file is written in one pass without seeking back.
 */
#include "tools/sfx/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string_view>

namespace sfx {
namespace {

// Needs at least four characters, hence the trailing space in "fmt ".
void PutTag(std::ofstream& out, std::string_view tag) {
    out.write(tag.data(), 4);
}

template <typename T>
void Put(std::ofstream& out, T value) {
    // RIFF is little-endian; write byte by byte so the host's order does not matter.
    for (size_t i = 0; i < sizeof(T); ++i) {
        out.put(static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xff));
    }
}

}  // namespace

bool WriteWav(const std::filesystem::path& path, std::span<const float> samples, int sampleRate) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    PutTag(out, "RIFF");
    // Counts everything after this field: 1000 samples give 2000 data bytes and a value of 2036.
    Put<uint32_t>(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put<uint32_t>(out, 16);
    Put<uint16_t>(out, 1);  // PCM
    Put<uint16_t>(out, 1);  // mono
    Put<uint32_t>(out, sampleRate);
    Put<uint32_t>(out, sampleRate * 2);
    Put<uint16_t>(out, 2);
    Put<uint16_t>(out, 16);
    PutTag(out, "data");
    Put<uint32_t>(out, dataBytes);
    for (float v : samples) {
        // Scaling by 32767 keeps both extremes symmetric, at 32767 and -32767.
        long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        Put<uint16_t>(out, static_cast<uint16_t>(static_cast<int16_t>(q)));
    }
    // Flushing first brings buffered write errors to light.
    return static_cast<bool>(out.flush());
}

}  // namespace sfx
