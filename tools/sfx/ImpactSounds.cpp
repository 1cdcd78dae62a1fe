#include <array>
#include <cmath>

#include "tools/sfx/Sounds.h"

namespace sfx {
namespace {

using Type = Biquad::Type;

struct Mode {
    double hz;
    double tau;
    float gain;
};

// A struck solid: a noise burst through resonant bands, each ringing for its own time.
Signal Strike(std::span<const Mode> modes, double seconds, double burstTau, uint32_t seed) {
    Signal s(Samples(seconds), 0.0f);
    Noise noise(seed);
    std::vector<Biquad> bands;
    // A band-pass of quality Q rings for about Q / (pi f) seconds.
    for (const Mode& m : modes) bands.emplace_back(Type::BandPass, m.hz, kPi * m.hz * m.tau);
    for (int n = 0; n < static_cast<int>(s.size()); ++n) {
        double t = TimeOf(n);
        float burst = noise.White() * AttackDecay(t, 0.0003, burstTau);
        float v = 0;
        for (size_t k = 0; k < modes.size(); ++k) v += modes[k].gain * bands[k].Process(burst);
        s[n] = v;
    }
    return s;
}

// Grit thrown off the hit: sparse clicks that thin out, through a bright band.
Signal Debris(double seconds, double hz, float density, uint32_t seed) {
    Signal s(Samples(seconds), 0.0f);
    Noise noise(seed);
    Biquad band(Type::BandPass, hz, 1.2);
    for (int n = 0; n < static_cast<int>(s.size()); ++n) {
        double t = TimeOf(n);
        bool grain = noise.Uniform(0, 1) < density * std::exp(-t / (seconds * 0.3));
        s[n] = band.Process(grain ? noise.White() * 5 : 0.0f);
    }
    return s;
}

}  // namespace

Signal ImpactBody() {
    // A heavy wet thud: a dropping low thump under a short, muffled slap.
    Signal s(Samples(0.35), 0.0f);
    Noise noise(71);
    Oscillator thump;
    Biquad slap(Type::LowPass, 1200, 0.9);
    for (int n = 0; n < static_cast<int>(s.size()); ++n) {
        double t = TimeOf(n);
        float low = thump.Sine(70 + 90 * std::exp(-t / 0.02)) * AttackDecay(t, 0.002, 0.06);
        float flesh = slap.Process(noise.White()) * AttackDecay(t, 0.001, 0.025);
        s[n] = low + 1.4f * flesh;
    }
    FinishOneShot(s, 0.85f, 0.05);
    return s;
}

Signal ImpactWood() {
    static constexpr Mode trunk[] = {
        {420, 0.05, 1.0f}, {950, 0.03, 0.6f}, {1750, 0.02, 0.35f}, {3100, 0.01, 0.2f}};
    Signal s = Strike(trunk, 0.4, 0.004, 72);
    MixInto(s, Debris(0.25, 3500, 0.03f, 73), 0.005, 0.25f);
    FinishOneShot(s, 0.85f, 0.05);
    return s;
}

Signal ImpactRock() {
    // Stone rings little; the hit is a sharp crack and a spray of chips and dust.
    static constexpr Mode stone[] = {{1600, 0.008, 1.0f}, {3200, 0.005, 0.6f}, {650, 0.015, 0.5f}};
    Signal s = Strike(stone, 0.45, 0.003, 74);
    MixInto(s, Debris(0.4, 4500, 0.06f, 75), 0.01, 0.45f);
    FinishOneShot(s, 0.85f, 0.05);
    return s;
}

Signal ImpactMetal() {
    Signal s;
    MixInto(s,
            Clack({.baseHz = 820,
                   .tau = 0.09,
                   .brightness = 0.7f,
                   .thudHz = 160,
                   .thudGain = 0.5f,
                   .seed = 76}),
            0);
    FinishOneShot(s, 0.85f, 0.08);
    return s;
}

Signal RicochetWhine() {
    // A tumbling bullet leaving: a falling whine that wobbles as it spins, fading with distance.
    constexpr double seconds = 0.7;
    Signal s(Samples(seconds), 0.0f);
    Noise noise(77);
    Oscillator tone, wobble;
    Biquad hiss(Type::BandPass, 2500, 2);
    for (int n = 0; n < static_cast<int>(s.size()); ++n) {
        double t = TimeOf(n);
        double hz = 1400 + 2200 * std::exp(-t / 0.25);
        float spin = 0.7f + 0.3f * wobble.Sine(38);
        float env = AttackDecay(t, 0.01, 0.25) * spin;
        s[n] = env * (tone.Sine(hz) + 0.3f * hiss.Process(noise.White()));
    }
    MixInto(s, ImpactRock(), 0, 0.5f);
    FinishOneShot(s, 0.8f, 0.1);
    return s;
}

}  // namespace sfx
