#pragma once
// Offline synthesis building blocks: every sound is rendered into a float buffer at kSampleRate,
// then finished (DC removal, fades, normalisation) and written as 16-bit PCM.
#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace sfx {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

using Signal = std::vector<float>;

int Samples(double seconds);
inline double TimeOf(int sample) {
    return static_cast<double>(sample) / kSampleRate;
}
double NoteHz(int midiNote);

// Deterministic noise: each sound seeds its own, so the files are the same on every build.
class Noise {
public:
    explicit Noise(uint32_t seed) : rng_(seed) {}
    float White();
    float Pink();   // about -3 dB per octave
    float Brown();  // about -6 dB per octave, leaky so it never drifts
    float Uniform(float lo, float hi);

private:
    std::mt19937 rng_;
    float pink_[7] = {};
    float brown_ = 0;
};

// RBJ cookbook biquad; coefficients may be changed every sample for sweeps.
class Biquad {
public:
    enum class Type { LowPass, HighPass, BandPass };
    Biquad(Type type, double hz, double q = 0.7071) : type_(type) { Set(hz, q); }
    void Set(double hz, double q);
    void Set(double hz) { Set(hz, q_); }
    float Process(float x);

private:
    Type type_;
    double q_ = 0.7071;
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Phase accumulator, so frequency glides stay continuous.
class Oscillator {
public:
    float Sine(double hz);
    float Saw(double hz);       // band-limited (polyBLEP)
    float Triangle(double hz);  // naive; only used at low pitches
    double Phase() const { return phase_; }

private:
    double Advance(double hz);
    double phase_ = 0;
};

// Attack then exponential decay with time constant tau.
float AttackDecay(double t, double attack, double tau);
// Linear attack, hold at 1, cosine release ending at length.
float Swell(double t, double attack, double release, double length);
float SmoothStep(float edge0, float edge1, float x);

// Plucked string (Karplus–Strong) of the given length in seconds.
Signal Pluck(double hz, double seconds, float brightness, uint32_t seed);

// Struck metal part: a noise impulse ringing a bank of inharmonic resonators.
struct ClackDef {
    double baseHz = 2000;
    double tau = 0.02;
    float brightness = 0.5f;  // weight of the upper modes
    double thudHz = 0;        // a low body thump under the ring, 0 for none
    float thudGain = 0.6f;
    uint32_t seed = 1;
};
Signal Clack(const ClackDef& def);

struct ReverbDef {
    float roomSize = 0.7f;  // 0..1, longer tail when larger
    float damping = 0.4f;   // 0..1, duller tail when larger
    float wet = 0.25f;
    float dry = 1.0f;
};
// Freeverb-style: parallel damped combs into series allpasses.
Signal Reverb(std::span<const float> input, const ReverbDef& def, double tailSeconds);

void MixInto(Signal& dst, std::span<const float> src, double atSeconds, float gain = 1);
void RemoveDc(Signal& s);    // high-pass for one-shots, which start and end at rest
void RemoveMean(Signal& s);  // for loops, where a filter's start-up would break the seam
void SoftClip(Signal& s, float drive);
void FadeOut(Signal& s, double seconds);
void FadeIn(Signal& s, double seconds);
float Peak(std::span<const float> s);
void Normalize(Signal& s, float peak);
// DC removal, a short fade to rest at the end, then the target peak.
void FinishOneShot(Signal& s, float peak, double fadeSeconds = 0.01);

// Loops: the first makes a noise bed seamless by crossfading its overhang into the head, the
// second folds a periodic render's ringing tail back onto the start.
Signal LoopCrossfade(const Signal& rendered, int loopLength);
Signal LoopWrapTail(const Signal& rendered, int loopLength);

}  // namespace sfx
