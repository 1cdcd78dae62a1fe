/*
 * Builds the rifle's sounds: the shot, the passing bullet, and the handling noises of bolt,
 * magazine and trigger. The shot and the crack are computed sample by sample, then given delayed
 * copies and reverb. Handling sounds are short timelines that start from an empty signal and rely
 * on MixInto to extend it, placing Clack hits and Slide sweeps at offsets in seconds.
 * FinishOneShot comes last in each, once all layers are mixed.
 */
#include <algorithm>
#include <cmath>

#include "tools/sfx/Sounds.h"

namespace sfx {
namespace {

using Type = Biquad::Type;

// Metal or polymer sliding on metal: swept band of noise with a gritty amplitude.
Signal Slide(double seconds, double fromHz, double toHz, uint32_t seed, float roughness) {
    Signal s(Samples(seconds), 0.0f);
    Noise noise(seed);
    Biquad band(Type::BandPass, fromHz, 2.5);
    Biquad grit(Type::LowPass, 150);
    for (int n = 0; n < static_cast<int>(s.size()); ++n) {
        double t = TimeOf(n);
        // Sweeps by equal ratios, not equal steps: from 1300 to 2600 Hz the midpoint is about 1838
        // Hz.
        band.Set(fromHz * std::pow(toHz / fromHz, t / seconds));
        // Rectified slow noise, boosted and capped at 1, becomes the grit. Roughness sets how deep
        // it cuts: at 0.5 the texture moves between 0.5 and 1.
        float am = std::min(1.0f, std::fabs(grit.Process(noise.White())) * 8);
        float texture = 1 - roughness + roughness * am;
        s[n] = band.Process(noise.White()) * texture * Swell(t, 0.015, 0.04, seconds);
    }
    return s;
}

// Filters every return from the dry signal, not from the previous echo, so delays and gains are
// absolute and the table rows are independent.
Signal Echoes(const Signal& dry) {
    // Far off the report comes back off tree lines and hills, each return duller and later; the
    // last ones are the valley answering a second after the shot.
    struct Return {
        double delay;
        float gain;
        double cutoff;
    };
    static constexpr Return returns[] = {{0.19, 0.30f, 2500}, {0.37, 0.20f, 1500},
                                         {0.61, 0.14f, 1000}, {0.93, 0.10f, 700},
                                         {1.32, 0.07f, 500},  {1.75, 0.04f, 400}};
    Signal out = dry;
    for (const Return& r : returns) {
        // Two low-passes in series cut more steeply than one. They are created anew for each
        // return so no filter state leaks from one echo into the next.
        Biquad a(Type::LowPass, r.cutoff), b(Type::LowPass, r.cutoff);
        Signal e(dry.size());
        std::transform(dry.begin(), dry.end(), e.begin(),
                       [&](float v) { return b.Process(a.Process(v)); });
        MixInto(out, e, r.delay, r.gain);
    }
    return out;
}

}  // namespace

// The muzzle report heard at the rifle: blast, low boom and the landscape's echo. The bullet's
// own crack is a separate sound, heard where it passes.
Signal RifleShot() {
    Noise noise(11);
    Signal dry(Samples(0.6), 0.0f);
    Biquad blastFilter(Type::LowPass, 6000);
    Biquad bodyFilter(Type::LowPass, 900);
    Oscillator boom;
    for (int n = 0; n < static_cast<int>(dry.size()); ++n) {
        double t = TimeOf(n);
        // The blast darkens as it fades: the cutoff starts at 7600 Hz, is near 3175 Hz after 50 ms
        // and settles towards 600 Hz.
        blastFilter.Set(600 + 7000 * std::exp(-t / 0.05));
        float blast = blastFilter.Process(noise.White()) * AttackDecay(t, 0.0005, 0.08);
        // The boom's pitch drops from 152 Hz towards 42 Hz, passing about 82 Hz at 40 ms.
        float low = boom.Sine(42 + 110 * std::exp(-t / 0.04)) * AttackDecay(t, 0.002, 0.16);
        float body = bodyFilter.Process(noise.Brown()) * AttackDecay(t, 0.004, 0.22);
        dry[n] = 1.6f * blast + 0.6f * low + 0.4f * body;
    }
    // Clipping precedes the echoes, so they repeat the already saturated report, and the reverb
    // then covers shot and echoes alike.
    SoftClip(dry, 2.0f);
    Signal out = Reverb(Echoes(dry), {.roomSize = 0.85f, .damping = 0.7f, .wet = 0.18f}, 0.6);
    FinishOneShot(out, 0.93f, 0.3);
    return out;
}

// A supersonic bullet's shock wave: an N-wave a fraction of a millisecond long, its sharp edges
// heard as a whip crack, with a short slap off the ground.
Signal BulletCrack() {
    constexpr double width = 0.0006;
    Signal s(Samples(0.3), 0.0f);
    Noise noise(12);
    Biquad air(Type::HighPass, 1500);
    for (int n = 0; n < static_cast<int>(s.size()); ++n) {
        double t = TimeOf(n);
        // Falls in a straight line from 1 to -1, crossing zero at 0.3 ms. The jumps at both ends
        // are the sharp edges; without the width test the line would keep falling.
        float wave = t < width ? static_cast<float>(1 - 2 * t / width) : 0.0f;
        float hiss = air.Process(noise.White()) * AttackDecay(t, 0.0002, 0.006);
        s[n] = wave + 0.5f * hiss;
    }
    // A separate copy, so the direct crack keeps its highs while the slap is dulled.
    Signal slap = s;
    Biquad dull(Type::LowPass, 3000);
    for (float& v : slap) v = dull.Process(v);
    MixInto(s, slap, 0.012, 0.35f);
    s = Reverb(s, {.roomSize = 0.6f, .damping = 0.6f, .wet = 0.1f}, 0.1);
    FinishOneShot(s, 0.9f, 0.05);
    return s;
}

// Two clicks 16 ms apart, the second lower and at half gain. Each has its own seed so that their
// noise differs.
Signal EmptyClick() {
    Signal s;
    MixInto(s,
            Clack({.baseHz = 3400,
                   .tau = 0.0054,
                   .brightness = 0.7f,
                   .thudHz = 320,
                   .thudGain = 0.4f,
                   .seed = 31}),
            0);
    MixInto(s, Clack({.baseHz = 2500, .tau = 0.0045, .brightness = 0.5f, .seed = 32}), 0.016, 0.5f);
    FinishOneShot(s, 0.7f, 0.005);
    return s;
}

// The slide runs from 0.05 to 0.21 s, so the heavier stop at 0.22 s lands just after it ends.
// Moving one offset means moving the others.
Signal BoltOpen() {
    Signal s;
    MixInto(s, Clack({.baseHz = 1900, .tau = 0.0081, .brightness = 0.6f, .seed = 21}), 0);
    MixInto(s, Slide(0.16, 1300, 2600, 25, 0.5f), 0.05, 0.5f);
    MixInto(s,
            Clack({.baseHz = 1350,
                   .tau = 0.0135,
                   .brightness = 0.5f,
                   .thudHz = 240,
                   .thudGain = 0.7f,
                   .seed = 22}),
            0.22);
    FinishOneShot(s, 0.8f);
    return s;
}

// Mirrors the opening: the slide falls in pitch, ends at 0.14 s and meets the thud at 0.15 s, and
// a brighter, quieter click follows at 0.27 s.
Signal BoltClose() {
    Signal s;
    MixInto(s, Slide(0.14, 2500, 1400, 26, 0.5f), 0, 0.5f);
    MixInto(s,
            Clack({.baseHz = 1150,
                   .tau = 0.0158,
                   .brightness = 0.45f,
                   .thudHz = 170,
                   .thudGain = 0.9f,
                   .seed = 23}),
            0.15);
    MixInto(s, Clack({.baseHz = 2300, .tau = 0.0067, .brightness = 0.7f, .seed = 24}), 0.27, 0.6f);
    FinishOneShot(s, 0.8f);
    return s;
}

// Reuses both finished halves, so changes to either carry over here. The closing half starts at
// 0.42 s, after the opening's last hit at 0.22 s, and the mix is finished again as a whole.
Signal BoltCycle() {
    Signal s;
    MixInto(s, BoltOpen(), 0);
    MixInto(s, BoltClose(), 0.42);
    FinishOneShot(s, 0.8f);
    return s;
}

Signal MagOut() {
    Signal s;
    MixInto(s, Clack({.baseHz = 2900, .tau = 0.0045, .brightness = 0.6f, .seed = 41}), 0, 0.6f);
    MixInto(s, Slide(0.16, 2000, 900, 42, 0.6f), 0.03, 0.45f);
    MixInto(s,
            Clack({.baseHz = 700,
                   .tau = 0.0135,
                   .brightness = 0.3f,
                   .thudHz = 260,
                   .thudGain = 0.8f,
                   .seed = 43}),
            0.2, 0.7f);
    FinishOneShot(s, 0.75f);
    return s;
}

// The slide rises, the reverse of MagOut's falling one, and the catch clicks 30 ms after the
// magazine seats at 0.12 s.
Signal MagIn() {
    Signal s;
    MixInto(s, Slide(0.11, 900, 1800, 51, 0.6f), 0, 0.45f);
    MixInto(s,
            Clack({.baseHz = 850,
                   .tau = 0.0158,
                   .brightness = 0.35f,
                   .thudHz = 190,
                   .thudGain = 1.0f,
                   .seed = 52}),
            0.12);
    MixInto(s, Clack({.baseHz = 3300, .tau = 0.0054, .brightness = 0.8f, .seed = 53}), 0.15, 0.7f);
    FinishOneShot(s, 0.8f);
    return s;
}

}  // namespace sfx
