#include <cmath>
#include <functional>

#include "tools/sfx/Sounds.h"

namespace sfx {
namespace {

using Type = Biquad::Type;

constexpr double kOverhang = 1.5;  // seconds rendered past the loop and crossfaded into its head

// A steady layer rendered sample by sample, made seamless over the loop.
Signal Bed(double period, const std::function<float(double)>& sample) {
    const int loopLength = Samples(period);
    Signal s(loopLength + Samples(kOverhang), 0.0f);
    for (int n = 0; n < static_cast<int>(s.size()); ++n) s[n] = sample(TimeOf(n));
    return LoopCrossfade(s, loopLength);
}

// Sounds placed in time: whatever rings past the loop's end is folded onto its start.
struct Event {
    double at;
    Signal sound;
    float gain;
};
Signal Events(double period, const std::vector<Event>& events) {
    Signal s(Samples(period), 0.0f);
    for (const Event& e : events) MixInto(s, e.sound, e.at, e.gain);
    return LoopWrapTail(s, Samples(period));
}

Signal Sum(double period, std::initializer_list<std::pair<const Signal*, float>> layers,
           float peak) {
    Signal s(Samples(period), 0.0f);
    for (auto [layer, gain] : layers) {
        for (size_t i = 0; i < s.size(); ++i) s[i] += gain * (*layer)[i];
    }
    RemoveMean(s);
    Normalize(s, peak);
    return s;
}

// Slow swells in whole cycles per loop, so the seam falls on matching strength.
double Gust(double t, double period, double phase) {
    double w = 2 * kPi * t / period;
    return 0.55 + 0.25 * std::sin(w + phase) + 0.12 * std::sin(3 * w + 2 * phase) +
           0.08 * std::sin(5 * w + 1.3);
}

// One whistled note: a sine glide with a fast trill and a soft window, a hint of the octave.
Signal Chirp(double fromHz, double toHz, double seconds, double trillHz, float trillDepth) {
    Signal s(Samples(seconds), 0.0f);
    Oscillator tone, octave, trill;
    for (int n = 0; n < static_cast<int>(s.size()); ++n) {
        double t = TimeOf(n);
        double u = t / seconds;
        double hz = (fromHz + (toHz - fromHz) * u) * (1 + trillDepth * trill.Sine(trillHz));
        float window = static_cast<float>(std::pow(std::sin(kPi * u), 2));
        s[n] = window * (tone.Sine(hz) + 0.15f * octave.Sine(hz * 2));
    }
    return s;
}

struct Note {
    double at, fromHz, toHz, seconds, trillHz;
    float trillDepth, gain;
};
Signal Phrase(std::initializer_list<Note> notes, double pitch = 1) {
    Signal s;
    for (const Note& n : notes) {
        MixInto(s, Chirp(n.fromHz * pitch, n.toHz * pitch, n.seconds, n.trillHz, n.trillDepth),
                n.at, n.gain);
    }
    return s;
}

// A thrush-like song, a finch's falling run and a tit's two-note call.
Signal Thrush(double pitch) {
    return Phrase({{0, 2200, 3100, 0.12, 0, 0, 1},
                   {0.16, 3100, 2600, 0.1, 0, 0, 0.8f},
                   {0.3, 2600, 3400, 0.18, 35, 0.04f, 1},
                   {0.55, 3000, 2400, 0.14, 0, 0, 0.7f}},
                  pitch);
}
Signal FinchRun(double pitch) {
    Signal s;
    for (int i = 0; i < 7; ++i) {
        double hz = 4200 - 250 * i;
        MixInto(s, Chirp(hz * pitch, (hz - 500) * pitch, 0.05, 0, 0), 0.07 * i, 1 - 0.07f * i);
    }
    MixInto(s, Chirp(2500 * pitch, 3600 * pitch, 0.2, 45, 0.05f), 0.55, 0.9f);
    return s;
}
Signal TitCall(double pitch) {
    return Phrase({{0, 4300, 4200, 0.09, 0, 0, 1},
                   {0.14, 3100, 3000, 0.11, 0, 0, 0.8f},
                   {0.4, 4300, 4200, 0.09, 0, 0, 1},
                   {0.54, 3100, 3000, 0.11, 0, 0, 0.8f}},
                  pitch);
}

// A far bird of open country: a dove's low hoots or a hornbill-like falling whoop, dulled.
Signal Distant(Signal call) {
    Biquad a(Type::LowPass, 2200), b(Type::LowPass, 2200);
    for (float& v : call) v = b.Process(a.Process(v));
    return Reverb(call, {.roomSize = 0.8f, .damping = 0.6f, .wet = 0.5f, .dry = 0.5f}, 0.8);
}
Signal Dove() {
    return Phrase({{0, 520, 480, 0.35, 0, 0, 1},
                   {0.5, 560, 500, 0.25, 0, 0, 0.8f},
                   {0.85, 500, 470, 0.45, 0, 0, 0.9f}});
}
Signal Whoop() {
    return Phrase({{0, 900, 1300, 0.25, 0, 0, 1}, {0.35, 1200, 700, 0.4, 6, 0.02f, 0.9f}});
}

// Air bubbles in running water ring briefly and rise in pitch as they open.
Signal Bubble(double hz, double seconds) {
    Signal s(Samples(seconds), 0.0f);
    Oscillator tone;
    for (int n = 0; n < static_cast<int>(s.size()); ++n) {
        double t = TimeOf(n);
        s[n] = tone.Sine(hz * (1 + 3 * t)) * AttackDecay(t, 0.001, seconds * 0.25);
    }
    return s;
}

// Packed snow settling under weight: a slow run of friction clicks through a gliding band.
Signal Creak(double seconds, double fromHz, double toHz, uint32_t seed) {
    Signal s(Samples(seconds), 0.0f);
    Noise noise(seed);
    Biquad band(Type::BandPass, 900, 4);
    double phase = 0;
    for (int n = 0; n < static_cast<int>(s.size()); ++n) {
        double t = TimeOf(n);
        double u = t / seconds;
        double rate = 35 + 30 * std::sin(kPi * u) + 8 * noise.Uniform(-1, 1);
        phase += rate / kSampleRate;
        bool click = phase >= 1;
        phase -= std::floor(phase);
        band.Set(fromHz + (toHz - fromHz) * u);
        s[n] = band.Process(click ? 4.0f : 0.0f) * Swell(t, 0.05, 0.15, seconds);
    }
    return s;
}

}  // namespace

Signal AmbientForest() {
    constexpr double period = 16;
    Noise needlesNoise(801), streamNoise(802);
    Biquad needlesHigh(Type::HighPass, 2500), needlesLow(Type::LowPass, 7000);
    Biquad babble(Type::BandPass, 450, 0.7), rush(Type::BandPass, 1400, 0.9);
    Signal needles = Bed(period, [&](double t) {
        double g = Gust(t, period, 0.4);
        needlesLow.Set(4000 + 3000 * g);
        return static_cast<float>(g * g) *
               needlesLow.Process(needlesHigh.Process(needlesNoise.Pink()));
    });
    Signal stream = Bed(period, [&](double) {
        float x = streamNoise.Pink();
        return babble.Process(x) + 0.4f * rush.Process(streamNoise.White());
    });
    Noise placement(803);
    std::vector<Event> bubbles;
    for (double at = 0; at < period; at += placement.Uniform(0.02f, 0.09f)) {
        bubbles.push_back({at,
                           Bubble(placement.Uniform(500, 1400), placement.Uniform(0.02f, 0.05f)),
                           placement.Uniform(0.05f, 0.2f)});
    }
    Signal water = Events(period, bubbles);
    Signal birds = Events(period, {{0.6, Thrush(1.0), 0.5f},
                                   {3.1, TitCall(1.0), 0.3f},
                                   {5.4, FinchRun(1.0), 0.35f},
                                   {8.2, Thrush(0.92), 0.4f},
                                   {11.0, TitCall(1.05), 0.25f},
                                   {13.3, FinchRun(0.95), 0.3f},
                                   {14.9, Thrush(1.06), 0.2f}});
    return Sum(period, {{&needles, 0.5f}, {&stream, 0.6f}, {&water, 0.5f}, {&birds, 0.5f}}, 0.5f);
}

Signal AmbientSavanna() {
    constexpr double period = 16;
    Noise cicadaNoise(811), windNoise(812);
    Biquad buzzA(Type::BandPass, 4600, 5), buzzB(Type::BandPass, 5300, 6);
    Oscillator pulseA, pulseB;
    Biquad dust(Type::BandPass, 800, 0.6), grass(Type::HighPass, 3000);
    Signal cicadas = Bed(period, [&](double t) {
        // Two choruses swelling in turn, each a buzz chopped by the insect's tymbal rate.
        double w = 2 * kPi * t / period;
        float swellA = static_cast<float>(0.5 + 0.5 * std::sin(2 * w));
        float swellB = static_cast<float>(0.5 + 0.5 * std::sin(2 * w + 2.2));
        float chopA = std::pow(0.5f + 0.5f * pulseA.Sine(62), 4);
        float chopB = std::pow(0.5f + 0.5f * pulseB.Sine(47), 4);
        float x = cicadaNoise.White();
        return swellA * chopA * buzzA.Process(x) + 0.8f * swellB * chopB * buzzB.Process(x);
    });
    Signal wind = Bed(period, [&](double t) {
        double g = Gust(t, period, 1.7);
        dust.Set(500 + 700 * g);
        return static_cast<float>(g) * dust.Process(windNoise.Pink()) +
               static_cast<float>(g * g * g) * 0.3f * grass.Process(windNoise.Pink());
    });
    Signal birds = Events(period, {{1.2, Distant(Dove()), 0.6f},
                                   {6.5, Distant(Whoop()), 0.5f},
                                   {9.8, Distant(Dove()), 0.45f},
                                   {13.5, Distant(Whoop()), 0.35f}});
    return Sum(period, {{&cicadas, 0.5f}, {&wind, 0.8f}, {&birds, 0.35f}}, 0.5f);
}

Signal AmbientHighlands() {
    // Gusts come and go; between them the mountain is nearly silent but for the snow.
    constexpr double period = 20;
    Noise windNoise(821);
    Biquad body1(Type::LowPass, 500), body2(Type::LowPass, 500), rumbleCut(Type::HighPass, 80);
    Biquad whistle(Type::BandPass, 900, 25);
    struct Gusting {
        double start, length;
        float strength;
    };
    // The first gust straddles the seam, so the loop turns over inside it, not in a lull.
    static constexpr Gusting gusts[] = {{17.5, 5.5, 1.0f}, {8.0, 4.5, 0.75f}, {13.6, 2.4, 0.45f}};
    Signal wind = Bed(period, [&](double t) {
        float g = 0.01f;
        for (const Gusting& gust : gusts) {
            const double into = std::fmod(t - gust.start + 2 * period, period);
            float swell = Swell(into, gust.length * 0.4, gust.length * 0.5, gust.length);
            g += gust.strength * swell * swell;
        }
        body1.Set(250 + 1200 * g);
        body2.Set(250 + 1200 * g);
        whistle.Set(700 + 500 * g);
        float x = windNoise.Pink();
        return g * (rumbleCut.Process(body2.Process(body1.Process(x))) +
                    0.8f * g * whistle.Process(windNoise.White()));
    });
    Signal snow = Events(period, {{4.6, Creak(0.6, 700, 1100, 822), 0.25f},
                                  {6.4, Creak(0.45, 1200, 900, 823), 0.15f},
                                  {16.2, Creak(0.7, 800, 1300, 824), 0.2f}});
    return Sum(period, {{&wind, 1.0f}, {&snow, 0.12f}}, 0.55f);
}

}  // namespace sfx
