/*
 * Supplies the signal processing for offline sound rendering. Noise, Biquad and Oscillator keep
 * state between calls and are stepped once per sample, so each voice needs its own instances; the
 * envelopes are pure functions of time. Pluck, Clack and Reverb build whole buffers from such
 * parts, and the remaining functions mix, shape and level finished buffers. Nothing limits the
 * level along the way, so sums may pass 1 until Normalize runs.
 */
#include "tools/sfx/Dsp.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sfx {

using Type = Biquad::Type;

int Samples(double seconds) {
    // Rounds, so a product landing just under a whole number does not lose a sample.
    return static_cast<int>(std::lround(seconds * kSampleRate));
}

double NoteHz(int midiNote) {
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

float Noise::White() {
    return Uniform(-1, 1);
}

float Noise::Uniform(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng_);
}

float Noise::Pink() {
    // Paul Kellet's refined filter: white noise through seven one-pole sections.
    float w = White();
    float* b = pink_;
    b[0] = 0.99886f * b[0] + w * 0.0555179f;
    b[1] = 0.99332f * b[1] + w * 0.0750759f;
    b[2] = 0.96900f * b[2] + w * 0.1538520f;
    b[3] = 0.86650f * b[3] + w * 0.3104856f;
    b[4] = 0.55000f * b[4] + w * 0.5329522f;
    b[5] = -0.7616f * b[5] - w * 0.0168980f;
    // Reads b[6] before it is overwritten below, so that term is the previous sample's noise.
    float out = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + w * 0.5362f;
    b[6] = w * 0.115926f;
    return out * 0.11f;
}

float Noise::Brown() {
    // The 0.995 leak pulls the sum back towards zero; a plain running sum would wander without
    // limit. Typical output is about 0.87 RMS, so peaks above 1 are normal.
    brown_ = 0.995f * brown_ + 0.1f * White();
    return brown_ * 1.5f;
}

void Biquad::Set(double hz, double q) {
    q_ = q;
    // The clamp keeps w0 between 0 and pi, where the sine is positive, so alpha stays positive for
    // any q above zero. Sweeps may therefore ask for any cutoff. The sample history is untouched,
    // so retuning mid-signal does not restart the filter.
    double w0 = 2 * kPi * std::clamp(hz, 10.0, kSampleRate * 0.45) / kSampleRate;
    double cosw = std::cos(w0);
    double alpha = std::sin(w0) / (2 * q);
    double a0 = 1 + alpha;
    double b0 = 0, b1 = 0, b2 = 0;
    switch (type_) {
        case Type::LowPass:
            b0 = (1 - cosw) / 2;
            b1 = 1 - cosw;
            b2 = b0;
            break;
        case Type::HighPass:
            b0 = (1 + cosw) / 2;
            b1 = -(1 + cosw);
            b2 = b0;
            break;
        case Type::BandPass:  // constant 0 dB peak gain
            b0 = alpha;
            b2 = -alpha;
            break;
    }
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2 * cosw / a0;
    a2_ = (1 - alpha) / a0;
}

float Biquad::Process(float x) {
    double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older sample must move along before the newer one replaces it.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return static_cast<float>(y);
}

double Oscillator::Advance(double hz) {
    double dt = hz / kSampleRate;
    phase_ += dt;
    // Wraps to 0..1, which PolyBlep and Triangle rely on.
    phase_ -= std::floor(phase_);
    return dt;
}

float Oscillator::Sine(double hz) {
    float v = static_cast<float>(std::sin(2 * kPi * phase_));
    Advance(hz);
    return v;
}

namespace {
// Rounds off the saw's jump, where t is the phase and dt the step per sample. The correction is -1
// just after the wrap and 1 just before it, shrinking to 0 one step away, so the saw passes
// through 0 there instead of leaping from 1 to -1. Needs dt below 0.5 so the two zones do not
// overlap.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}
}  // namespace

float Oscillator::Saw(double hz) {
    double dt = hz / kSampleRate;
    float v = static_cast<float>(2 * phase_ - 1 - PolyBlep(phase_, dt));
    Advance(hz);
    return v;
}

float Oscillator::Triangle(double hz) {
    // Starts at its peak of 1, not at 0, so a note needs an envelope that opens from silence.
    float v = static_cast<float>(4 * std::fabs(phase_ - 0.5) - 1);
    Advance(hz);
    return v;
}

float AttackDecay(double t, double attack, double tau) {
    if (t < 0) return 0;
    // An attack of 0 skips this branch, so there is no division by zero. The decay below never
    // quite reaches 0, and buffers cut from it need a fade.
    if (t < attack) return static_cast<float>(t / attack);
    return static_cast<float>(std::exp(-(t - attack) / tau));
}

float Swell(double t, double attack, double release, double length) {
    if (t < 0 || t >= length) return 0;
    if (t < attack) return static_cast<float>(t / attack);
    double untilEnd = length - t;
    if (untilEnd < release)
        return static_cast<float>(0.5 - 0.5 * std::cos(kPi * untilEnd / release));
    return 1;
}

float SmoothStep(float edge0, float edge1, float x) {
    // The edges must differ. The curve is flat at both ends and passes 0.5 halfway, so glides
    // start and stop without a corner.
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

Signal Pluck(double hz, double seconds, float brightness, uint32_t seed) {
    Signal y(Samples(seconds), 0.0f);
    double period = kSampleRate / hz;
    int burst = static_cast<int>(period);
    Noise noise(seed);
    Biquad tone(Type::LowPass, 800 + brightness * 7000);
    // The two-tap average in the loop adds half a sample of delay.
    double delay = period - 0.5;
    // Reads between samples, because a whole-sample delay would mistune high notes: at 1046.5 Hz
    // the period is 42.14 samples, and 42 would sound 1050 Hz. Times before the start read as
    // silence.
    auto at = [&](double index) {
        if (index < 0) return 0.0f;
        int i = static_cast<int>(index);
        float frac = static_cast<float>(index - i);
        float next = i + 1 < static_cast<int>(y.size()) ? y[i + 1] : 0.0f;
        return y[i] * (1 - frac) + next * frac;
    };
    for (int n = 0; n < static_cast<int>(y.size()); ++n) {
        float excite = n < burst ? tone.Process(noise.White()) : 0.0f;
        // Averaging neighbours dulls the string a little on each trip round the loop, so the highs
        // die first. The 0.996 applies once per period, so high notes also fade sooner.
        float loop = 0.5f * (at(n - delay) + at(n - delay - 1));
        y[n] = excite + 0.996f * loop;
    }
    return y;
}

Signal Clack(const ClackDef& def) {
    // Inharmonic modes of a small steel part; all start at zero phase so the strike has no step.
    static constexpr std::array<double, 7> ratios = {1.0, 1.59, 2.76, 3.9, 5.40, 7.1, 8.93};
    double length = def.tau * 7 + 0.01;
    Signal s(Samples(length), 0.0f);
    Noise noise(def.seed);
    std::array<double, ratios.size()> hz{};
    for (size_t k = 0; k < ratios.size(); ++k) {
        // Detuned by up to 3% per seed. These draws come before the burst's, so changing the
        // number of modes changes the noise too.
        hz[k] = def.baseHz * ratios[k] * noise.Uniform(0.97f, 1.03f);
    }
    Biquad click(Type::HighPass, 3000);
    Biquad knock(Type::BandPass, def.baseHz, 3);
    for (int n = 0; n < static_cast<int>(s.size()); ++n) {
        double t = TimeOf(n);
        float v = 0;
        for (size_t k = 0; k < ratios.size(); ++k) {
            if (hz[k] > kSampleRate * 0.45) continue;  // would fold back as a false low ring
            double gain = k == 0 ? 1.0 : def.brightness / (0.6 + 0.3 * k);
            double tau = def.tau / (1 + 0.5 * k);  // higher modes die first
            v += static_cast<float>(gain * std::exp(-t / tau) * std::sin(2 * kPi * hz[k] * t));
        }
        float burst = noise.White() * AttackDecay(t, 0.0002, 0.003);
        v = 0.5f * v * std::min(1.0f, static_cast<float>(t / 0.0003)) +
            1.2f * knock.Process(burst) + 0.8f * click.Process(burst);
        if (def.thudHz > 0) {
            double drop = def.thudHz * (1 + 0.8 * std::exp(-t / 0.006));
            v += def.thudGain * static_cast<float>(std::sin(2 * kPi * drop * t)) *
                 AttackDecay(t, 0.0008, 0.025);
        }
        s[n] = v * 0.4f;
    }
    FadeOut(s, 0.005);
    return s;
}

namespace {

class Comb {
public:
    explicit Comb(int size) : buffer_(size, 0.0f) {}
    float Process(float x, float feedback, float damp) {
        float out = buffer_[index_];
        // Low-pass inside the loop: each pass loses more treble as damp grows. Its gain for steady
        // input is 1, so feedback alone sets how long the lows ring.
        filter_ = out * (1 - damp) + filter_ * damp;
        buffer_[index_] = x + filter_ * feedback;
        index_ = (index_ + 1) % buffer_.size();
        return out;
    }

private:
    std::vector<float> buffer_;
    size_t index_ = 0;
    float filter_ = 0;
};

class Allpass {
public:
    explicit Allpass(int size) : buffer_(size, 0.0f) {}
    float Process(float x) {
        float delayed = buffer_[index_];
        buffer_[index_] = x + delayed * 0.5f;
        index_ = (index_ + 1) % buffer_.size();
        return delayed - x;
    }

private:
    std::vector<float> buffer_;
    size_t index_ = 0;
};

}  // namespace

Signal Reverb(std::span<const float> input, const ReverbDef& def, double tailSeconds) {
    // Delay lengths tuned at 44.1 kHz, scaled so the room sounds the same at any rate.
    auto scaled = [](int size) { return std::max(1, size * kSampleRate / 44100); };
    std::vector<Comb> combs;
    for (int size : {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617})
        combs.emplace_back(scaled(size));
    std::vector<Allpass> allpasses;
    for (int size : {556, 441, 341, 225}) allpasses.emplace_back(scaled(size));
    // Maps 0..1 to 0.7..0.98. At 1 or more the combs would never die away, which roomSize reaches
    // at about 1.07.
    float feedback = def.roomSize * 0.28f + 0.7f;
    float damp = def.damping * 0.4f;
    Signal out(input.size() + Samples(tailSeconds), 0.0f);
    for (size_t n = 0; n < out.size(); ++n) {
        float x = n < input.size() ? input[n] : 0.0f;
        float wet = 0;
        for (Comb& c : combs) wet += c.Process(x * 0.015f, feedback, damp);
        for (Allpass& a : allpasses) wet = a.Process(wet);
        out[n] = x * def.dry + wet * def.wet * 3;
    }
    return out;
}

void MixInto(Signal& dst, std::span<const float> src, double atSeconds, float gain) {
    size_t start = static_cast<size_t>(std::max(0, Samples(atSeconds)));
    // Growing may move dst's storage, so src must not point into dst.
    if (dst.size() < start + src.size()) dst.resize(start + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[start + i] += src[i] * gain;
}

void RemoveDc(Signal& s) {
    const float r = static_cast<float>(1 - 2 * kPi * 15 / kSampleRate);
    float x1 = 0, y1 = 0;
    for (float& v : s) {
        float y = v - x1 + r * y1;
        x1 = v;
        y1 = y;
        v = y;
    }
}

void RemoveMean(Signal& s) {
    double sum = 0;
    for (float v : s) sum += v;
    float mean = s.empty() ? 0.0f : static_cast<float>(sum / s.size());
    for (float& v : s) v -= mean;
}

void SoftClip(Signal& s, float drive) {
    float norm = std::tanh(drive);
    for (float& v : s) v = std::tanh(v * drive) / norm;
}

void FadeOut(Signal& s, double seconds) {
    int n = std::min<int>(Samples(seconds), static_cast<int>(s.size()));
    for (int i = 0; i < n; ++i) {
        float g = static_cast<float>(i) / n;
        s[s.size() - 1 - i] *= g * g;
    }
}

void FadeIn(Signal& s, double seconds) {
    int n = std::min<int>(Samples(seconds), static_cast<int>(s.size()));
    for (int i = 0; i < n; ++i) s[i] *= static_cast<float>(i) / n;
}

float Peak(std::span<const float> s) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    return peak;
}

void Normalize(Signal& s, float peak) {
    float current = Peak(s);
    if (current <= 0) return;
    for (float& v : s) v *= peak / current;
}

void FinishOneShot(Signal& s, float peak, double fadeSeconds) {
    // DC removal can shift the ends, so the fades follow it; both change the peak, so Normalize is
    // last.
    RemoveDc(s);
    FadeIn(s, 0.001);
    FadeOut(s, fadeSeconds);
    Normalize(s, peak);
}

Signal LoopCrossfade(const Signal& rendered, int loopLength) {
    Signal out(rendered.begin(), rendered.begin() + loopLength);
    int fade = static_cast<int>(rendered.size()) - loopLength;
    // The overhang must not exceed loopLength. Output starts at rendered[loopLength], the sample
    // that naturally follows the loop's last one, which is what hides the seam.
    for (int i = 0; i < fade; ++i) {
        // Equal power, since the two ends are uncorrelated noise.
        float t = static_cast<float>(i) / fade;
        out[i] = rendered[i] * std::sqrt(t) + rendered[loopLength + i] * std::sqrt(1 - t);
    }
    return out;
}

Signal LoopWrapTail(const Signal& rendered, int loopLength) {
    Signal out(rendered.begin(), rendered.begin() + loopLength);
    // The modulo lets a tail longer than the loop wrap round more than once.
    for (size_t i = loopLength; i < rendered.size(); ++i) out[i % loopLength] += rendered[i];
    return out;
}

}  // namespace sfx
