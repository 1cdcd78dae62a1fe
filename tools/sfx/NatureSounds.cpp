/*
 * Synthesises footsteps, breaths and a looping wind from seeded noise pushed through filters and
 * envelopes. A footstep looks up its ground's settings, then renders Footfall twice and mixes the
 * two; both breaths share one Breath routine with different timing and pitch. The wind is built
 * sample by sample around a slow gust curve and ends in a crossfade instead of the FinishOneShot
 * that closes the others. Fixed seeds give each sound its own noise.
 */
#include <cmath>

#include "tools/sfx/Sounds.h"

namespace sfx {
namespace {

using Type = Biquad::Type;

// How a ground answers a foot: the thump of the heel, a brushing band (blades, dust) and grains
// (twigs, clods, the squeak of packed snow crystals).
struct GroundDef {
    // GroundOf fills these by position, so the field order must match its braced lists.
    double thumpHz;
    double thumpTau;
    double brushHz;
    float brush;
    double brushTau;
    double grainHz;
    // Chance per sample that a grain fires at the moment of contact; it then decays with grainTau.
    // Snow starts at 0.12 and is down to about 0.044 after 0.09 s.
    float grainDensity;
    double grainTau;
    float grain;
};

GroundDef GroundOf(Ground ground) {
    switch (ground) {
        case Ground::ForestFloor:
            // A brush of 0 mutes the band, so its frequency and decay have no audible effect here.
            return {700, 0.03, 3000, 0.0f, 0.05, 2500, 0.02f, 0.04, 1.2f};
        case Ground::Grass:
            return {650, 0.03, 3500, 0.7f, 0.05, 2500, 0.008f, 0.03, 0.6f};
        case Ground::Dry:
            return {900, 0.025, 2200, 0.5f, 0.03, 3200, 0.05f, 0.04, 1.0f};
        case Ground::Snow:
            return {450, 0.05, 1500, 0.2f, 0.08, 1800, 0.12f, 0.09, 1.1f};
    }
    return {};
}

Signal Footfall(const GroundDef& g, int variant, uint32_t seed, float gain) {
    Signal s(Samples(0.3), 0.0f);
    Noise noise(seed);
    // Variants 0 to 3 scale all three filters by 0.88, 0.96, 1.04 and 1.12, so steps on one ground
    // differ in pitch as well as in noise.
    double shift = 1 + 0.08 * (variant - 1.5);
    Biquad thump(Type::LowPass, g.thumpHz * shift, 0.9);
    Biquad brush(Type::BandPass, g.brushHz * shift, 0.8);
    Biquad grains(Type::BandPass, g.grainHz * shift, 1.5);
    for (int n = 0; n < static_cast<int>(s.size()); ++n) {
        double t = TimeOf(n);
        float body =
            (0.7f * noise.Brown() + 0.3f * noise.White()) * AttackDecay(t, 0.003, g.thumpTau);
        float swish = brush.Process(noise.White()) * AttackDecay(t, 0.01, g.brushTau);
        bool snap = noise.Uniform(0, 1) < g.grainDensity * std::exp(-t / g.grainTau);
        // The filter is fed zeros between grains so that each impulse can ring out.
        float grain = grains.Process(snap ? noise.White() * 6 : 0.0f);
        s[n] = gain * (thump.Process(body) + g.brush * swish + g.grain * grain);
    }
    return s;
}

Signal Breath(double seconds, double attack, double release, double centreHz, double glide,
              uint32_t seed) {
    Signal s(Samples(seconds), 0.0f);
    Noise noise(seed);
    Biquad low(Type::BandPass, centreHz, 1.2);
    Biquad high(Type::BandPass, centreHz * 2.3, 2.0);
    Biquad hiss(Type::HighPass, 5000);
    for (int n = 0; n < static_cast<int>(s.size()); ++n) {
        double t = TimeOf(n);
        // Bends the pitch linearly over the breath: a glide of -0.2 takes 700 Hz down to 560 Hz by
        // the end.
        double shift = 1 + glide * t / seconds;
        low.Set(centreHz * shift);
        high.Set(centreHz * 2.3 * shift);
        float x = noise.Pink();
        float env = Swell(t, attack, release, seconds);
        s[n] = (low.Process(x) + 0.5f * high.Process(x) + 0.15f * hiss.Process(x)) * env * env;
    }
    return s;
}

}  // namespace

Signal Footstep(Ground ground, int variant) {
    GroundDef g = GroundOf(ground);
    // Grounds sit 20 seeds apart and the toe uses the heel's seed plus 10, so four variants never
    // share noise. Dry, variant 3, gives 343 and 353.
    uint32_t seed = 300 + 20 * static_cast<uint32_t>(ground) + variant;
    Signal s;
    MixInto(s, Footfall(g, variant, seed, 1.0f), 0);
    MixInto(s, Footfall(g, variant, seed + 10, 0.55f), 0.055 + 0.01 * variant);  // toe after heel
    FinishOneShot(s, 0.6f, 0.02);
    return s;
}

Signal BreathIn() {
    Signal s = Breath(1.1, 0.55, 0.25, 1200, 0.15, 401);
    FinishOneShot(s, 0.5f, 0.05);
    return s;
}

Signal BreathOut() {
    Signal s = Breath(1.3, 0.08, 0.8, 700, -0.2, 402);
    FinishOneShot(s, 0.5f, 0.05);
    return s;
}

Signal WindLoop() {
    constexpr double period = 12;
    const int loopLength = Samples(period);
    Signal s(loopLength + Samples(1.5), 0.0f);
    Noise noise(501);
    Biquad base1(Type::LowPass, 400), base2(Type::LowPass, 400), rumbleCut(Type::HighPass, 90);
    Biquad leaves(Type::BandPass, 2000, 0.8);
    Biquad whistleLow(Type::BandPass, 700, 30), whistleHigh(Type::BandPass, 1300, 40);
    for (int n = 0; n < static_cast<int>(s.size()); ++n) {
        double t = TimeOf(n);
        // Gusts: whole cycles per loop, so the overhang matches the head it fades into.
        double w = 2 * kPi * t / period;
        // The sines run 1, 3 and 7 cycles per period. Their amplitudes sum to 0.48, which keeps
        // gust between 0.07 and 1.03 and the cutoffs below positive.
        float gust =
            static_cast<float>(0.55 + 0.25 * std::sin(w + 0.3) + 0.15 * std::sin(3 * w + 1.1) +
                               0.08 * std::sin(7 * w + 2.0));
        base1.Set(300 + 900 * gust);
        base2.Set(300 + 900 * gust);
        leaves.Set(1500 + 1000 * gust);
        whistleLow.Set(600 + 250 * gust);
        whistleHigh.Set(1250 + 300 * gust);
        // Leaves grow with the square of the gust and whistles with its cube, so whistling stands
        // out only in strong wind: at 0.5 the factors are 0.25 and 0.125.
        float g3 = gust * gust * gust;
        float v = rumbleCut.Process(base2.Process(base1.Process(noise.Pink()))) +
                  0.3f * gust * gust * leaves.Process(noise.Pink()) +
                  1.2f * g3 * whistleLow.Process(noise.White()) +
                  0.6f * g3 * whistleHigh.Process(noise.White());
        s[n] = v * (0.4f + 0.6f * gust);
    }
    Signal loop = LoopCrossfade(s, loopLength);
    // The mean goes first, since shifting the signal after Normalize would move its peak.
    RemoveMean(loop);
    Normalize(loop, 0.6f);
    return loop;
}

}  // namespace sfx
