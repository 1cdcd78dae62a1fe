/*
 * Renders one-shot animal calls and charge warnings offline. A call is one VoiceDef, a run of
 * Grunts, or both; Voice turns a definition into samples and MixInto places separate pieces on one
 * timeline. Finish comes last, adding the reverb tail and setting the final peak, so levels before
 * it matter only relative to one another. Noise is seeded per voice, so changing one call's
 * numbers leaves the other calls as they were.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "tools/sfx/Sounds.h"

namespace sfx {
namespace {

using Type = Biquad::Type;

// The band-pass peaks at unity, so gain is the level at hz; the band is about hz / q wide, 200 Hz
// for 600 Hz with q 3.
struct Formant {
    double hz;
    double q;
    float gain;
};

// Source–filter voice: a buzzing glottal source (plus breath) shaped by three vocal-tract
// resonances, with an optional pure tone for whistled or howled calls.
struct VoiceDef {
    double seconds = 1;
    // Pitch and amp have no default, and Voice calls both for each sample: a def that leaves one
    // unset throws std::bad_function_call.
    std::function<double(double)> pitch;  // Hz at time t
    std::function<float(double)> amp;     // 0..1 at time t
    std::array<Formant, 3> formants{};
    float breath = 0.2f;  // share of noise in the source
    float growl = 0;      // depth of the rough amplitude flutter
    double growlHz = 30;
    float jitter = 0.01f;  // random pitch wander
    float tone = 0;        // share of pure sine beside the filtered buzz
    uint32_t seed = 1;
};

Signal Voice(const VoiceDef& def) {
    Signal s(Samples(def.seconds), 0.0f);
    // One generator feeds both the wander and the breath, two draws per sample, so adding or
    // reordering a draw changes the whole render for a given seed.
    Noise noise(def.seed);
    Oscillator buzz, pure, flutter;
    Biquad wander(Type::LowPass, 20);
    std::array<Biquad, 3> tract = {Biquad(Type::BandPass, def.formants[0].hz, def.formants[0].q),
                                   Biquad(Type::BandPass, def.formants[1].hz, def.formants[1].q),
                                   Biquad(Type::BandPass, def.formants[2].hz, def.formants[2].q)};
    for (int n = 0; n < static_cast<int>(s.size()); ++n) {
        double t = TimeOf(n);
        // Noise through a 20 Hz low-pass drifts slowly but comes out very weak; the factor 8 lifts
        // it before jitter scales it. It multiplies the pitch, so the wander is proportional at
        // any height.
        double f = def.pitch(t) * (1 + def.jitter * 8 * wander.Process(noise.White()));
        float source = (1 - def.breath) * buzz.Saw(f) + def.breath * noise.White();
        float filtered = 0;
        for (size_t k = 0; k < tract.size(); ++k) {
            filtered += def.formants[k].gain * tract[k].Process(source);
        }
        // The flutter swings the gain between 1 - growl and 1, so growl 0.7 dips to 0.3. Its rate
        // climbs with pitch: at 500 Hz a growlHz of 30 becomes 33.
        float rough =
            1 - def.growl * (0.5f + 0.5f * flutter.Sine(def.growlHz * (1 + 0.1 * f / 500)));
        // Buzz and sine share f, so they wander together and stay in tune. Tone 0.7 weights them
        // 0.3 * 3 = 0.9 and 0.7.
        float v = (1 - def.tone) * filtered * 3 + def.tone * pure.Sine(f);
        s[n] = v * rough * def.amp(t);
    }
    return s;
}

std::function<float(double)> SwellOver(double seconds, double attack, double release) {
    // Captured by copy, so the closure outlives this call.
    return [=](double t) { return Swell(t, attack, release, seconds); };
}

// Short voiced grunt, as boars and lions make between calls.
Signal Grunt(double fromHz, double toHz, double seconds, std::array<Formant, 3> formants,
             float breath, uint32_t seed) {
    // The decay constant scales with the length, so short and long grunts keep nearly the same
    // shape. The glide divides by seconds, which must be above zero.
    return Voice({.seconds = seconds,
                  .pitch = [=](double t) { return fromHz + (toHz - fromHz) * t / seconds; },
                  .amp = [=](double t) { return AttackDecay(t, 0.02, seconds * 0.4); },
                  .formants = formants,
                  .breath = breath,
                  .growl = 0.3f,
                  .growlHz = 45,
                  .jitter = 0.06f,
                  .seed = seed});
}

Signal Finish(Signal s, const ReverbDef& space, float peak) {
    // Reverb goes first because it adds a second of tail, and the 0.3 s fade has to land on the
    // end of that.
    s = Reverb(s, space, 1.0);
    FinishOneShot(s, peak, 0.3);
    return s;
}

}  // namespace

Signal StagCall() {
    // A bugle: a low grunt that leaps to a held whistle, falls, and ends in chuckles.
    constexpr double seconds = 2.2;
    auto pitch = [](double t) {
        double u = t / seconds;
        double rise = SmoothStep(0.05f, 0.25f, static_cast<float>(u));
        double fall = SmoothStep(0.7f, 0.85f, static_cast<float>(u));
        double held = 1300 * (1 + 0.01 * std::sin(2 * kPi * 6 * t));
        // From 220 Hz the pitch reaches held by 0.55 s, drops to 450 Hz between 1.54 and 1.87 s,
        // then slides to 200 Hz. Once fall is 1, held cancels out and takes its vibrato with it.
        return 220 + (held - 220) * rise - (held - 450) * fall - 250 * SmoothStep(0.85f, 1, u);
    };
    auto amp = [](double t) {
        double u = t / seconds;
        // Chops the last 0.33 s into a little over two pulses. The cosine runs on absolute time
        // and stands at 0.92 when u passes 0.85, so the entry step is small; another length or
        // rate moves that point.
        float chuckle = u > 0.85 ? static_cast<float>(0.5 + 0.5 * std::cos(2 * kPi * 7 * t)) : 1;
        return Swell(t, 0.08, 0.2, seconds) * chuckle;
    };
    Signal s = Voice({.seconds = seconds,
                      .pitch = pitch,
                      .amp = amp,
                      .formants = {{{600, 3, 1}, {1400, 4, 0.5f}, {2800, 5, 0.2f}}},
                      .breath = 0.25f,
                      .jitter = 0.01f,
                      .tone = 0.7f,
                      .seed = 601});
    return Finish(s, {.roomSize = 0.8f, .damping = 0.5f, .wet = 0.25f}, 0.8f);
}

Signal BoarCall() {
    Signal s;
    static constexpr double pitches[] = {105, 92, 110, 85};
    const std::array<Formant, 3> snout = {{{350, 3, 1}, {900, 4, 0.5f}, {2000, 5, 0.2f}}};
    for (int i = 0; i < 4; ++i) {
        MixInto(s,
                Grunt(pitches[i], pitches[i] * 0.75, 0.16 + 0.02 * (i % 2), snout, 0.55f, 611 + i),
                0.3 * i);
    }
    return Finish(s, {.roomSize = 0.5f, .damping = 0.6f, .wet = 0.12f}, 0.8f);
}

Signal BearCall() {
    constexpr double seconds = 1.8;
    Signal s = Voice({.seconds = seconds,
                      .pitch =
                          [](double t) {
                              double u = t / seconds;
                              return 80 + 25 * std::sin(kPi * u) - 15 * u;
                          },
                      .amp = SwellOver(seconds, 0.15, 0.5),
                      .formants = {{{400, 4, 1}, {1000, 5, 0.6f}, {2300, 6, 0.25f}}},
                      .breath = 0.35f,
                      .growl = 0.7f,
                      .growlHz = 30,
                      .jitter = 0.05f,
                      .seed = 621});
    return Finish(s, {.roomSize = 0.6f, .damping = 0.6f, .wet = 0.15f}, 0.85f);
}

Signal WolfCall() {
    // A howl is nearly a pure tone: a rising scoop, a long held note with vibrato, a falling end.
    constexpr double seconds = 2.8;
    auto pitch = [](double t) {
        float u = static_cast<float>(t / seconds);
        double f = 380 + 240 * SmoothStep(0, 0.2f, u) - 150 * SmoothStep(0.8f, 1, u);
        // Vibrato waits for the scoop to finish, fading in from 0.56 to 1.12 s and reaching about
        // 7 Hz either way at 620 Hz.
        return f * (1 + 0.012 * std::sin(2 * kPi * 5 * t) * SmoothStep(0.2f, 0.4f, u));
    };
    Signal s = Voice({.seconds = seconds,
                      .pitch = pitch,
                      .amp = SwellOver(seconds, 0.3, 0.6),
                      .formants = {{{800, 3, 1}, {1600, 5, 0.4f}, {3000, 6, 0.1f}}},
                      .breath = 0.1f,
                      .jitter = 0.006f,
                      .tone = 0.8f,
                      .seed = 631});
    return Finish(s, {.roomSize = 0.9f, .damping = 0.4f, .wet = 0.35f}, 0.8f);
}

Signal LionCall() {
    // The roar swells and sinks, then trails off in a run of grunts.
    constexpr double seconds = 1.4;
    const std::array<Formant, 3> throat = {{{550, 4, 1}, {1200, 4, 0.7f}, {2600, 5, 0.3f}}};
    Signal s = Voice(
        {.seconds = seconds,
         .pitch =
             [](double t) { return 140 + 100 * std::sin(kPi * std::min(1.0, t / seconds * 1.3)); },
         .amp = SwellOver(seconds, 0.2, 0.5),
         .formants = throat,
         .breath = 0.3f,
         .growl = 0.45f,
         .growlHz = 40,
         .jitter = 0.03f,
         .seed = 641});
    static constexpr double grunts[][2] = {{1.6, 0.6}, {2.05, 0.45}, {2.45, 0.35}};
    for (int i = 0; i < 3; ++i) {
        MixInto(s, Grunt(120, 90, 0.28, throat, 0.35f, 642 + i), grunts[i][0],
                static_cast<float>(grunts[i][1]));
    }
    return Finish(s, {.roomSize = 0.5f, .damping = 0.5f, .wet = 0.1f}, 0.85f);
}

Signal ElephantCall() {
    // A trumpet: a bright, overdriven buzz through the trunk, with a fast flutter.
    constexpr double seconds = 1.3;
    Signal s = Voice({.seconds = seconds,
                      .pitch =
                          [](double t) {
                              float u = static_cast<float>(t / seconds);
                              return 380 + 140 * SmoothStep(0, 0.15f, u) - 60 * u;
                          },
                      .amp = SwellOver(seconds, 0.05, 0.35),
                      .formants = {{{1200, 2, 1}, {2500, 3, 0.8f}, {4000, 4, 0.4f}}},
                      .breath = 0.2f,
                      .growl = 0.35f,
                      .growlHz = 14,
                      .jitter = 0.02f,
                      .seed = 651});
    // Bringing the peak to 1 first makes the drive bite equally hard whatever level Voice gave: at
    // drive 3, 0.5 becomes about 0.91 and 1 stays 1. Clipping before Finish keeps the reverb tail
    // undistorted.
    Normalize(s, 1);
    SoftClip(s, 3);
    return Finish(s, {.roomSize = 0.6f, .damping = 0.5f, .wet = 0.15f}, 0.8f);
}

// Charges: louder, closer and rougher than the calls, so a player knows at once it is coming.
Signal ChargeRoar() {
    constexpr double seconds = 1.6;
    Signal s = Voice({.seconds = seconds,
                      .pitch =
                          [](double t) {
                              double u = t / seconds;
                              return 110 + 120 * std::sin(kPi * std::min(1.0, u * 1.2)) - 30 * u;
                          },
                      .amp = SwellOver(seconds, 0.08, 0.45),
                      .formants = {{{500, 4, 1}, {1100, 4, 0.8f}, {2500, 5, 0.35f}}},
                      .breath = 0.35f,
                      .growl = 0.75f,
                      .growlHz = 34,
                      .jitter = 0.05f,
                      .seed = 661});
    Normalize(s, 1);
    SoftClip(s, 2);
    return Finish(s, {.roomSize = 0.5f, .damping = 0.6f, .wet = 0.1f}, 0.9f);
}

Signal ChargeGrunt() {
    // Fast, panting grunts as hooves strike: a boar or rhino at full run.
    Signal s;
    const std::array<Formant, 3> snout = {{{380, 3, 1}, {950, 4, 0.6f}, {2100, 5, 0.25f}}};
    for (int i = 0; i < 6; ++i) {
        // Gives 120, 126, 108, 114, 96, 102: the lift on odd strikes makes pairs within an overall
        // fall.
        double pitch = 120 - 6 * i + (i % 2) * 12;
        MixInto(s, Grunt(pitch, pitch * 0.7, 0.12, snout, 0.6f, 671 + i), 0.17 * i, 1 - 0.05f * i);
    }
    return Finish(s, {.roomSize = 0.4f, .damping = 0.6f, .wet = 0.08f}, 0.9f);
}

Signal ChargeTrumpet() {
    constexpr double seconds = 1.9;
    Signal s =
        Voice({.seconds = seconds,
               .pitch =
                   [](double t) {
                       float u = static_cast<float>(t / seconds);
                       return 420 + 230 * SmoothStep(0, 0.12f, u) - 90 * SmoothStep(0.6f, 1, u);
                   },
               .amp = SwellOver(seconds, 0.04, 0.4),
               .formants = {{{1300, 2, 1}, {2600, 3, 0.9f}, {4200, 4, 0.5f}}},
               .breath = 0.25f,
               .growl = 0.45f,
               .growlHz = 17,
               .jitter = 0.03f,
               .seed = 681});
    Normalize(s, 1);
    // Harder than the drive of 3 in ElephantCall: 0.5 comes out near 0.96.
    SoftClip(s, 4);
    return Finish(s, {.roomSize = 0.6f, .damping = 0.5f, .wet = 0.12f}, 0.9f);
}

}  // namespace sfx
