/*
 * Renders the button click, the win and fail jingles and the looping menu music from small
 * synthesised instruments. Each instrument returns one note or hit as its own buffer, and the
 * pieces place these by time with MixInto. One-shots end in FinishOneShot, whose fades bring them
 * to rest; the music instead folds its ringing tail onto its start, since a fade would be heard at
 * the loop point.
 */
#include <array>
#include <cmath>

#include "tools/sfx/Sounds.h"

namespace sfx {
namespace {

using Type = Biquad::Type;

// Two-operator FM: bright at the strike, mellowing as the index decays.
Signal Bell(double hz, double seconds, float index, double ratio) {
    Signal s(Samples(seconds), 0.0f);
    Oscillator modulator;
    double carrierPhase = 0;
    for (int n = 0; n < static_cast<int>(s.size()); ++n) {
        double t = TimeOf(n);
        // The modulation is in radians and fades with a 0.25 s constant whatever the note's
        // length, so long notes end as nearly pure sines. A ratio of 2 keeps the overtones
        // harmonic; 3.5 makes them clang.
        double mod = modulator.Sine(hz * ratio) * index * std::exp(-t / 0.25);
        s[n] = static_cast<float>(std::sin(2 * kPi * carrierPhase + mod)) *
               AttackDecay(t, 0.003, seconds * 0.3);
        carrierPhase += hz / kSampleRate;
    }
    // The envelope is still at about 4% when the buffer ends, which would click without this.
    FadeOut(s, 0.05);
    return s;
}

// Muted brass: detuned saws through a filter that opens with each note's attack.
Signal Brass(double hz, double seconds, float vibratoDepth) {
    Signal s(Samples(seconds), 0.0f);
    Oscillator a, b, vibrato;
    Biquad filter(Type::LowPass, hz * 2, 1.2);
    for (int n = 0; n < static_cast<int>(s.size()); ++n) {
        double t = TimeOf(n);
        double depth = vibratoDepth * SmoothStep(0.15f, 0.6f, static_cast<float>(t));
        double f = hz * (1 + depth * vibrato.Sine(5.5));
        // The cutoff opens from 1.5 to 5.5 times the pitch in 40 ms, then closes again. This
        // overload keeps the q of 1.2 given to the constructor.
        filter.Set(f * (1.5 + 4 * AttackDecay(t, 0.04, 0.15)));
        float raw = 0.5f * (a.Saw(f * 1.003) + b.Saw(f * 0.997));
        s[n] = filter.Process(raw) * Swell(t, 0.02, 0.08, seconds);
    }
    return s;
}

Signal Pad(double hz, double seconds) {
    Signal s(Samples(seconds), 0.0f);
    Oscillator a, b;
    Biquad filter(Type::LowPass, 900);
    for (int n = 0; n < static_cast<int>(s.size()); ++n) {
        double t = TimeOf(n);
        // The two saws sit 0.7% apart and beat slowly, about 1.5 times a second at 220 Hz.
        float raw = 0.5f * (a.Saw(hz * 1.0035) + b.Saw(hz * 0.9965));
        s[n] = filter.Process(raw) * Swell(t, 0.5, 0.9, seconds);
    }
    return s;
}

Signal Bass(double hz, double seconds) {
    Signal s(Samples(seconds), 0.0f);
    Oscillator body, sub;
    for (int n = 0; n < static_cast<int>(s.size()); ++n) {
        double t = TimeOf(n);
        float v = 0.6f * body.Triangle(hz) + 0.4f * sub.Sine(hz * 0.5);
        // AttackDecay supplies the attack, needed because Triangle starts at its peak; Swell has
        // none and only adds the 50 ms release.
        s[n] = v * AttackDecay(t, 0.006, 0.6) * Swell(t, 0, 0.05, seconds);
    }
    return s;
}

Signal Kick() {
    Signal s(Samples(0.3), 0.0f);
    Oscillator osc;
    for (int n = 0; n < static_cast<int>(s.size()); ++n) {
        double t = TimeOf(n);
        s[n] = osc.Sine(50 + 80 * std::exp(-t / 0.02)) * AttackDecay(t, 0.002, 0.12);
    }
    FadeOut(s, 0.05);
    return s;
}

Signal Shaker(uint32_t seed) {
    Signal s(Samples(0.12), 0.0f);
    Noise noise(seed);
    Biquad filter(Type::HighPass, 6000);
    for (int n = 0; n < static_cast<int>(s.size()); ++n) {
        s[n] = filter.Process(noise.White()) * AttackDecay(TimeOf(n), 0.004, 0.025);
    }
    FadeOut(s, 0.02);
    return s;
}

struct Chord {
    int bass;
    std::array<int, 3> pad;
};

// Bar and beat count from zero, beat within its bar; beats is the length.
struct MelodyNote {
    int bar;
    double beat;
    int note;
    double beats;
};

}  // namespace

Signal ButtonClick() {
    Signal s(Samples(0.09), 0.0f);
    Oscillator tone, overtone;
    Noise noise(61);
    Biquad tick(Type::HighPass, 4000);
    for (int n = 0; n < static_cast<int>(s.size()); ++n) {
        double t = TimeOf(n);
        double hz = 900 + 700 * std::exp(-t / 0.006);
        s[n] = tone.Sine(hz) * AttackDecay(t, 0.0005, 0.014) +
               0.35f * overtone.Sine(hz * 2.02) * AttackDecay(t, 0.0003, 0.006) +
               0.15f * tick.Process(noise.White()) * AttackDecay(t, 0.0001, 0.001);
    }
    FinishOneShot(s, 0.7f);
    return s;
}

Signal WinJingle() {
    Signal s;
    static constexpr int arpeggio[] = {72, 76, 79, 84};  // C major, rising to the octave
    for (int i = 0; i < 4; ++i) {
        double at = 0.11 * i;
        double hold = i == 3 ? 1.8 : 0.7;
        MixInto(s, Bell(NoteHz(arpeggio[i]), hold, 1.5f, 2.0), at, 0.5f);
        MixInto(s, Pluck(NoteHz(arpeggio[i]), hold, 0.7f, 70 + i), at, 0.3f);
    }
    // A soft chord enters with the fourth arpeggio note, at 3 * 0.11 = 0.33 s.
    for (int note : {72, 76, 79}) MixInto(s, Bell(NoteHz(note), 1.6, 0.6f, 1.0), 0.33, 0.18f);
    MixInto(s, Bell(NoteHz(96), 0.8, 1.0f, 3.5), 0.45, 0.08f);
    MixInto(s, Bell(NoteHz(91), 0.8, 1.0f, 3.5), 0.56, 0.08f);
    s = Reverb(s, {.roomSize = 0.75f, .damping = 0.5f, .wet = 0.3f}, 0.9);
    FinishOneShot(s, 0.8f, 0.4);
    return s;
}

Signal FailJingle() {
    Signal s;
    static constexpr int descent[] = {67, 66, 65, 64};  // chromatic fall: the sad trombone
    for (int i = 0; i < 4; ++i) {
        bool last = i == 3;
        // The first three notes last 0.26 s of each 0.3 s step, leaving a small gap; the last is
        // held and gets vibrato.
        MixInto(s, Brass(NoteHz(descent[i]), last ? 1.1 : 0.26, last ? 0.012f : 0.0f), 0.3 * i);
    }
    s = Reverb(s, {.roomSize = 0.6f, .damping = 0.6f, .wet = 0.2f}, 0.7);
    FinishOneShot(s, 0.75f, 0.3);
    return s;
}

Signal MenuMusic() {
    constexpr double beat = 60.0 / 96;
    constexpr double bar = 4 * beat;
    constexpr int bars = 8;
    // Am F C G twice; the pads are voiced to move by step.
    static constexpr Chord chords[] = {
        {45, {57, 60, 64}}, {41, {57, 60, 65}}, {48, {55, 60, 64}}, {43, {55, 59, 62}}};
    static constexpr MelodyNote melody[] = {
        {4, 0, 76, 1.5},   {4, 1.5, 74, 0.5}, {4, 2, 72, 1},     {4, 3, 69, 1}, {5, 0, 72, 1.5},
        {5, 1.5, 74, 0.5}, {5, 2, 76, 2},     {6, 0, 79, 1},     {6, 1, 76, 1}, {6, 2, 74, 1},
        {6, 3, 72, 1},     {7, 0, 74, 2.5},   {7, 2.5, 71, 0.5}, {7, 3, 74, 1}};
    static constexpr int arpPattern[] = {0, 1, 2, 3, 2, 1, 2, 1};

    // The loop is 8 bars of 2.5 s, 20 s in all. The extra 3 s holds notes that ring past the last
    // bar, the longest ending near 20.9 s.
    Signal s(Samples(bars * bar + 3), 0.0f);
    for (int b = 0; b < bars; ++b) {
        const Chord& c = chords[b % 4];
        double start = b * bar;
        for (int note : c.pad) MixInto(s, Pad(NoteHz(note), bar + 0.4), start, 0.08f);
        MixInto(s, Bass(NoteHz(c.bass), 1.5 * beat), start, 0.35f);
        MixInto(s, Bass(NoteHz(c.bass), 0.5 * beat), start + 1.5 * beat, 0.25f);
        MixInto(s, Bass(NoteHz(c.bass), 2 * beat), start + 2 * beat, 0.3f);
        // The pad chord an octave up, plus its lowest note two octaves up; arpPattern indexes
        // these four. A minor gives 69, 72, 76, 81.
        std::array<int, 4> tones = {c.pad[0] + 12, c.pad[1] + 12, c.pad[2] + 12, c.pad[0] + 24};
        // Drops back from bar 4, where the melody enters.
        float arpGain = b < 4 ? 0.22f : 0.14f;
        for (int i = 0; i < 8; ++i) {
            // The seed differs for every step, so repeated notes do not sound like copies.
            MixInto(s, Pluck(NoteHz(tones[arpPattern[i]]), 1.2, 0.45f, 100 + b * 8 + i),
                    start + i * beat / 2, arpGain);
            MixInto(s, Shaker(200 + b * 8 + i), start + i * beat / 2, i % 2 ? 0.06f : 0.03f);
        }
        MixInto(s, Kick(), start, 0.3f);
        MixInto(s, Kick(), start + 2 * beat, 0.2f);
    }
    for (const MelodyNote& m : melody) {
        MixInto(s, Bell(NoteHz(m.note), m.beats * beat + 0.6, 0.8f, 2.0),
                m.bar * bar + m.beat * beat, 0.22f);
    }
    Signal wet = Reverb(s, {.roomSize = 0.7f, .damping = 0.5f, .wet = 0.2f}, 3);
    // Folding comes after the reverb, so the last bar's echoes sound over the first bar, as they
    // would if the music had simply gone on. Wet is 26 s long, so 6 s lands on the start.
    Signal loop = LoopWrapTail(wet, Samples(bars * bar));
    RemoveMean(loop);
    // Must follow the fold, which adds signals together and can raise the peak.
    Normalize(loop, 0.7f);
    return loop;
}

}  // namespace sfx
