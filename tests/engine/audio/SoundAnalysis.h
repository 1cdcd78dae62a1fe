#pragma once
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

// Measurements on decoded 16-bit sound files, independent of the generator's own code.
namespace sound_analysis {

struct PcmFile {
    SDL_AudioSpec layout{};
    std::vector<float> samples;  // -1..1; raw 16-bit values in `raw`
    std::vector<int16_t> raw;
    double seconds() const { return static_cast<double>(samples.size()) / layout.freq; }
};

// Through SDL's own WAV parser; none when SDL refuses the file.
std::optional<PcmFile> ReadWav(const std::filesystem::path& path);

float Peak(std::span<const float> s);
float Rms(std::span<const float> s);
inline float Db(float amplitude) {
    return 20 * std::log10(std::max(amplitude, 1e-9f));
}
// Samples between two times, clamped to the file.
std::span<const float> Slice(const PcmFile& f, double from, double to);
// Share of energy that a one-pole low-pass at `hz` keeps.
float LowShare(std::span<const float> s, int sampleRate, double hz);
// Fundamental by normalised autocorrelation over a short window starting at `at`; the
// shortest strong period wins, so a subharmonic never reads as the pitch.
double PitchAt(const PcmFile& f, double at, double window = 0.05);
// The given percentile of |x[i+1] - x[i]|.
float StepPercentile(std::span<const float> s, double percentile);
// Normalised correlation at lag 0 over the shorter length.
float Correlation(std::span<const float> a, std::span<const float> b);

}  // namespace sound_analysis
