/*
 * Measures the generated WAV files against what a listener should hear: length, level, clean ends
 * or seams, pitch, brightness and decay. One table names the expected sounds with their length
 * limits and kind; it drives both the manifest check and the two parameterised tests that run once
 * per sound. The remaining tests pick single sounds and compare short stretches of them. Files are
 * loaded through Read and measured with the sound_analysis helpers, mostly as decibel differences,
 * so those limits do not depend on absolute loudness.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>

#include "tests/engine/audio/SoundAnalysis.h"

using namespace sound_analysis;

namespace {

const std::filesystem::path kSounds =
    std::filesystem::path(LONGSHOT_GENERATED_ASSETS_DIR) / "sounds";

enum class Kind { OneShot, Loop };

struct Expected {
    const char* name;
    // Both limits are inclusive. Equal limits pin the length: eight bars of four beats at 96 beats
    // a minute last 32 * 60 / 96 = 20 s, as for menu_music.
    double minSeconds;
    double maxSeconds;
    // Chooses the checks on the ends of the sound: a one-shot must begin and end near silence, a
    // loop must join up with itself.
    Kind kind = Kind::OneShot;
};

// Every sound the game ships. The music loop is exactly eight bars at 96 beats a minute.
const Expected kExpected[] = {
    {"rifle_shot", 1.2, 3.0},
    {"empty_click", 0.03, 0.2},
    {"bolt_open", 0.15, 0.6},
    {"bolt_close", 0.15, 0.6},
    {"bolt_cycle", 0.4, 1.2},
    {"mag_out", 0.15, 0.6},
    {"mag_in", 0.15, 0.6},
    {"button_click", 0.03, 0.2},
    {"win_jingle", 1.5, 4.0},
    {"fail_jingle", 1.5, 4.0},
    {"breath_in", 0.6, 1.6},
    {"breath_out", 0.6, 1.8},
    {"animal_stag", 1.5, 4.5},
    {"animal_boar", 1.0, 3.0},
    {"animal_bear", 1.0, 4.0},
    {"animal_wolf", 2.0, 5.0},
    {"animal_lion", 1.5, 4.5},
    {"animal_elephant", 1.0, 3.5},
    {"footstep_1", 0.1, 0.4},
    {"footstep_2", 0.1, 0.4},
    {"footstep_3", 0.1, 0.4},
    {"footstep_4", 0.1, 0.4},
    {"wind_loop", 8, 20, Kind::Loop},
    {"menu_music", 20, 20, Kind::Loop},
    {"bullet_crack", 0.1, 0.6},
    {"impact_body", 0.1, 0.8},
    {"impact_wood", 0.1, 0.8},
    {"impact_rock", 0.1, 0.8},
    {"impact_metal", 0.2, 1.2},
    {"ricochet", 0.3, 1.2},
    {"charge_roar", 1.0, 3.5},
    {"charge_grunt", 0.8, 3.0},
    {"charge_trumpet", 1.0, 3.5},
    {"ambient_forest", 10, 25, Kind::Loop},
    {"ambient_savanna", 10, 25, Kind::Loop},
    {"ambient_highlands", 10, 25, Kind::Loop},
    {"footstep_grass_1", 0.15, 0.6},
    {"footstep_grass_2", 0.15, 0.6},
    {"footstep_grass_3", 0.15, 0.6},
    {"footstep_grass_4", 0.15, 0.6},
    {"footstep_dry_1", 0.15, 0.6},
    {"footstep_dry_2", 0.15, 0.6},
    {"footstep_dry_3", 0.15, 0.6},
    {"footstep_dry_4", 0.15, 0.6},
    {"footstep_snow_1", 0.15, 0.6},
    {"footstep_snow_2", 0.15, 0.6},
    {"footstep_snow_3", 0.15, 0.6},
    {"footstep_snow_4", 0.15, 0.6},
};

// A file that cannot be read is recorded as a non-fatal failure with SDL's reason, and the caller
// carries on with an empty PcmFile.
PcmFile Read(const std::string& name) {
    auto f = ReadWav(kSounds / (name + ".wav"));
    if (!f) ADD_FAILURE() << name << ": " << SDL_GetError();
    return f.value_or(PcmFile{});
}

class GeneratedSound : public ::testing::TestWithParam<Expected> {};

}  // namespace

TEST(GeneratedSounds, ManifestListsExactlyTheShippedSounds) {
    std::ifstream manifest(kSounds / "manifest.txt");
    ASSERT_TRUE(manifest) << "no manifest in " << kSounds;
    // Sets make the order of lines irrelevant, while a name present on only one side fails. Lines
    // must match exactly, so a blank line or a file extension would count as an unexpected name.
    std::set<std::string> listed;
    for (std::string line; std::getline(manifest, line);) listed.insert(line);
    std::set<std::string> expected;
    for (const Expected& e : kExpected) expected.insert(e.name);
    EXPECT_EQ(listed, expected);
}

TEST_P(GeneratedSound, IsSixteenBitMonoOfTheRightLengthLoudButUnclipped) {
    const Expected& e = GetParam();
    PcmFile f = Read(e.name);
    EXPECT_EQ(f.layout.format, AUDIO_S16LSB);
    EXPECT_EQ(f.layout.channels, 1);
    EXPECT_EQ(f.layout.freq, 44100);
    // One millisecond of slack lets menu_music, whose limits are equal, measure between 19.999 and
    // 20.001 s.
    EXPECT_GE(f.seconds(), e.minSeconds - 1e-3);
    EXPECT_LE(f.seconds(), e.maxSeconds + 1e-3);
    // The peak must lie between -9 dB and -0.3 dB of full scale, an amplitude of about 0.35 to
    // 0.97.
    EXPECT_LE(Db(Peak(f.samples)), -0.3f) << "no headroom";
    EXPECT_GE(Db(Peak(f.samples)), -9.0f) << "too quiet beside the other sounds";
    const auto fullScale = std::count_if(f.raw.begin(), f.raw.end(),
                                         [](int16_t v) { return v >= 32767 || v <= -32767; });
    EXPECT_EQ(fullScale, 0) << "clipped samples";
    // The mean of a sound centred on zero is close to 0. The limit of 0.002 is about 66 steps of
    // the 16-bit range. Summing in double keeps rounding small over long files.
    double sum = 0;
    for (float v : f.samples) sum += v;
    EXPECT_LT(std::fabs(sum / f.samples.size()), 0.002) << "DC offset";
}

TEST_P(GeneratedSound, StartsAndEndsWithoutAClickOrLoopsSeamlessly) {
    const Expected& e = GetParam();
    PcmFile f = Read(e.name);
    // 441 samples are 10 ms at 44.1 kHz. This must be an ASSERT, since front() and back() below
    // need samples to exist.
    ASSERT_GT(f.samples.size(), 441u);
    if (e.kind == Kind::OneShot) {
        EXPECT_LT(std::fabs(f.samples.front()), 0.01f) << "starts with a step";
        // Checks the last 5 ms and not just the final sample, which could happen to fall on a zero
        // crossing.
        EXPECT_LT(Peak(Slice(f, f.seconds() - 0.005, f.seconds())), 0.01f) << "cut off at the end";
        return;
    }
    // Played end to start, the seam must be no bigger a jump than the sound makes anyway, and
    // neither side may fade out: a loop that dips to silence pulses audibly at every turn.
    float seam = std::fabs(f.samples.front() - f.samples.back());
    // The jump from the last sample back to the first may be no larger than the 99.9th percentile
    // of steps, a size that only about one step in a thousand exceeds.
    EXPECT_LE(seam, StepPercentile(f.samples, 99.9)) << "seam jump";
    float level = Db(Rms(f.samples));
    // The first and last 200 ms must each stay within 10 dB of the whole loop's level, which is
    // about a third of its amplitude.
    EXPECT_GT(Db(Rms(Slice(f, 0, 0.2))), level - 10) << "fades in";
    EXPECT_GT(Db(Rms(Slice(f, f.seconds() - 0.2, f.seconds()))), level - 10) << "fades out";
}

// Uses the sound's name as the test's name, so a failure shows which sound it is. GoogleTest
// requires these names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllSounds, GeneratedSound, ::testing::ValuesIn(kExpected),
                         [](const auto& info) { return std::string(info.param.name); });

// Calls and jingles must read as what they are: the pitch at a point of each.
TEST(GeneratedSounds, PitchesReadAsTheirSpeciesAndMelodies) {
    struct Case {
        const char* name;
        // Start of the analysis window in seconds; the pitch is taken over PitchAt's default 50 ms
        // from there.
        double at;
        double minHz, maxHz;
    };
    // The limits leave room for PitchAt working in whole-sample periods. C5 at 523.25 Hz has a
    // period of 84.28 samples, read as 84, which gives 525 Hz.
    const Case cases[] = {
        {"animal_bear", 0.9, 60, 130},       // deep growl
        {"animal_boar", 0.05, 70, 130},      // grunt
        {"animal_lion", 0.5, 180, 290},      // roar at its height
        {"animal_wolf", 1.2, 560, 680},      // held howl
        {"animal_stag", 0.05, 180, 260},     // bugle starts as a grunt...
        {"animal_stag", 1.0, 1200, 1400},    // ...and leaps to a whistle
        {"animal_elephant", 0.4, 400, 560},  // trumpet
        {"win_jingle", 0.05, 515, 535},      // C5, the first of the rising arpeggio
        {"fail_jingle", 0.1, 382, 402},      // G4
        {"fail_jingle", 0.4, 360, 380},      // F#4
        {"fail_jingle", 0.7, 340, 358},      // F4
        {"fail_jingle", 1.1, 320, 340},      // E4: the sad fall ends a third down
    };
    for (const Case& c : cases) {
        PcmFile f = Read(c.name);
        // PitchAt returns 0 when no peak qualifies, which then fails the lower limit.
        double hz = PitchAt(f, c.at);
        EXPECT_GE(hz, c.minHz) << c.name << " at " << c.at;
        EXPECT_LE(hz, c.maxHz) << c.name << " at " << c.at;
    }
}

TEST(GeneratedSounds, RifleShotHasASharpBrightAttackAndDiesAway) {
    PcmFile f = Read("rifle_shot");
    // Finds the loudest 5 ms window in the first half second. The opening window must come within
    // 3 dB of it, about 0.7 of its amplitude, so a slow swell fails.
    float loudest = 0;
    for (double at = 0; at < 0.5; at += 0.005)
        loudest = std::max(loudest, Rms(Slice(f, at, at + 0.005)));
    EXPECT_GT(Db(Rms(Slice(f, 0, 0.005))), Db(loudest) - 3) << "the blast must be there at once";
    EXPECT_LT(LowShare(Slice(f, 0, 0.03), f.layout.freq, 4000), 0.9f) << "no crack in the attack";
    // The last 300 ms must be more than 35 dB below the first 100 ms, a drop in amplitude of about
    // 56 times.
    EXPECT_LT(Db(Rms(Slice(f, f.seconds() - 0.3, f.seconds()))), Db(Rms(Slice(f, 0, 0.1))) - 35);
}

TEST(GeneratedSounds, FootstepVariantsAreNotCopiesOfEachOther) {
    PcmFile steps[4];
    for (int i = 0; i < 4; ++i) steps[i] = Read("footstep_" + std::to_string(i + 1));
    for (int a = 0; a < 4; ++a) {
        // Starting at a + 1 compares each of the six pairs once and never a step with itself. The
        // absolute value also catches an inverted copy, which would correlate at -1.
        for (int b = a + 1; b < 4; ++b) {
            EXPECT_LT(std::fabs(Correlation(steps[a].samples, steps[b].samples)), 0.5f)
                << "footstep_" << a + 1 << " and footstep_" << b + 1;
        }
    }
}

TEST(GeneratedSounds, WindIsAirNotRumble) {
    PcmFile f = Read("wind_loop");
    // The two limits bracket the spectrum: less than half the energy may pass a 100 Hz low-pass,
    // yet more than 70% must pass one at 2000 Hz.
    EXPECT_LT(LowShare(f.samples, f.layout.freq, 100), 0.5f) << "mostly below 100 Hz";
    EXPECT_GT(LowShare(f.samples, f.layout.freq, 2000), 0.7f) << "hiss rather than wind";
}

// Each environment's bed: forest and savanna never drop out; the highlands fall nearly silent
// between gusts.
TEST(GeneratedSounds, HighlandsFallSilentBetweenGustsWhileForestAndSavannaNeverDo) {
    struct Case {
        const char* name;
        bool hasLulls;
    };
    for (const Case c : {Case{"ambient_highlands", true}, Case{"ambient_forest", false},
                         Case{"ambient_savanna", false}}) {
        PcmFile f = Read(c.name);
        // An RMS of samples within -1..1 cannot exceed 1, so the first window always replaces this
        // starting value.
        float loudest = 0, quietest = 1;
        // Takes whole seconds only; a remainder shorter than one second is left out.
        for (double at = 0; at + 1 <= f.seconds(); at += 1) {
            const float level = Rms(Slice(f, at, at + 1));
            loudest = std::max(loudest, level);
            quietest = std::min(quietest, level);
        }
        // A 20 dB spread means the loudest second has ten times the amplitude of the quietest; 12
        // dB is about four times. Db has a floor, so a fully silent second still gives a finite
        // number.
        if (c.hasLulls)
            EXPECT_GT(Db(loudest) - Db(quietest), 20) << c.name;
        else
            EXPECT_LT(Db(loudest) - Db(quietest), 12) << c.name;
    }
}

// The bullet's crack is a separate sound heard where it passes: over in an instant, while the
// report at the rifle echoes back from the landscape a second later.
TEST(GeneratedSounds, CrackIsOverInAnInstantWhileTheReportEchoesOn) {
    PcmFile crack = Read("bullet_crack");
    PcmFile report = Read("rifle_shot");
    // The crack may be shorter than 0.3 s. Slice clamps to the end, and an empty slice has an RMS
    // of 0, which counts as very quiet.
    EXPECT_LT(Db(Rms(Slice(crack, 0.1, 0.3))), Db(Rms(Slice(crack, 0, 0.01))) - 30);
    // The opposite limit for the report: after a full second it must still be within 40 dB of its
    // opening.
    EXPECT_GT(Db(Rms(Slice(report, 1.0, 1.9))), Db(Rms(Slice(report, 0, 0.2))) - 40)
        << "no distance echo";
}
