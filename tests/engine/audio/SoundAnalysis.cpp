/*
 * Turns WAV files into float samples and measures them in the time domain, with no Fourier
 * transform. ReadWav fills a PcmFile, Slice cuts a view out of it by time, and the other functions
 * reduce such a view to one number. A slice does not own its samples, so the PcmFile must outlive
 * it.
 */
#include "tests/engine/audio/SoundAnalysis.h"

#include <algorithm>
#include <cmath>

namespace sound_analysis {

std::optional<PcmFile> ReadWav(const std::filesystem::path& path) {
    PcmFile f;
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.c_str(), &f.layout, &data, &bytes)) return std::nullopt;
    // Other formats keep their layout but yield no samples, so a caller can still see which format
    // was found.
    if (f.layout.format == AUDIO_S16LSB) {
        f.raw.resize(bytes / 2);
        for (size_t i = 0; i < f.raw.size(); ++i) {
            // Joins the low byte and then the high byte. Bytes 00 40 give 0x4000 = 16384, which
            // becomes 0.5.
            f.raw[i] = static_cast<int16_t>(data[2 * i] | (data[2 * i + 1] << 8));
            f.samples.push_back(f.raw[i] / 32768.0f);
        }
    }
    SDL_FreeWAV(data);
    return f;
}

float Peak(std::span<const float> s) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    return peak;
}

float Rms(std::span<const float> s) {
    double sum = 0;
    for (float v : s) sum += double(v) * v;
    return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / s.size()));
}

std::span<const float> Slice(const PcmFile& f, double from, double to) {
    auto index = [&](double t) {
        // Negative times are raised to 0 before the cast, because converting a negative double to
        // size_t is undefined.
        return std::clamp<size_t>(static_cast<size_t>(std::max(0.0, t) * f.layout.freq), 0,
                                  f.samples.size());
    };
    size_t a = index(from), b = index(to);
    return std::span<const float>(f.samples).subspan(a, b > a ? b - a : 0);
}

float LowShare(std::span<const float> s, int sampleRate, double hz) {
    // Smoothing factor of the one-pole filter: 2000 Hz at 44100 Hz gives about 0.248.
    const double k = 1 - std::exp(-2 * M_PI * hz / sampleRate);
    double low = 0, state = 0, total = 0;
    for (float v : s) {
        state += k * (v - state);
        low += state * state;
        total += double(v) * v;
    }
    return total > 0 ? static_cast<float>(low / total) : 0.0f;
}

double PitchAt(const PcmFile& f, double at, double window) {
    std::span<const float> seg = Slice(f, at, at + window);
    // Limits the search to 50 to 2000 Hz, which is lags 22 to 882 at 44.1 kHz.
    const int minLag = f.layout.freq / 2000, maxLag = f.layout.freq / 50;
    // One entry past maxLag, so the peak test can read r[lag + 1] at the last lag.
    std::vector<double> r(maxLag + 2, 0.0);
    for (int lag = minLag; lag <= maxLag + 1; ++lag) {
        double num = 0, e0 = 0, e1 = 0;
        for (size_t i = 0; i + lag < seg.size(); ++i) {
            num += double(seg[i]) * seg[i + lag];
            e0 += double(seg[i]) * seg[i];
            e1 += double(seg[i + lag]) * seg[i + lag];
        }
        // Dividing by the energy of both overlapping parts keeps long lags, which sum fewer
        // products, comparable with short ones.
        r[lag] = e0 > 0 && e1 > 0 ? num / std::sqrt(e0 * e1) : 0;
    }
    const double best = *std::max_element(r.begin() + minLag, r.end());
    for (int lag = minLag + 1; lag <= maxLag; ++lag) {
        bool peak = r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1];
        // A 440 Hz tone matches itself at lag 100 and again near 200. Scanning upwards returns the
        // first, 44100 / 100 = 441 Hz.
        if (peak && r[lag] >= 0.9 * best) return static_cast<double>(f.layout.freq) / lag;
    }
    return 0;
}

float StepPercentile(std::span<const float> s, double percentile) {
    std::vector<float> steps;
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::fabs(s[i] - s[i - 1]));
    if (steps.empty()) return 0;
    size_t k = static_cast<size_t>(percentile / 100 * (steps.size() - 1));
    // Only the k-th smallest step is needed, so a full sort is avoided.
    std::nth_element(steps.begin(), steps.begin() + k, steps.end());
    return steps[k];
}

float Correlation(std::span<const float> a, std::span<const float> b) {
    size_t n = std::min(a.size(), b.size());
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        ab += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    return aa > 0 && bb > 0 ? static_cast<float>(ab / std::sqrt(aa * bb)) : 0.0f;
}

}  // namespace sound_analysis
