/*
 * Drives AudioSource, AudioListener and AudioClip through the engine's public calls, then checks
 * the result against SDL_mixer's own channel state rather than trusting isPlaying() alone. A test
 * usually takes a source from the fixture, starts main clips and one-shots on it, and counts the
 * channels that are playing or held. The mixer and the listener's pause and volume are shared by
 * the whole process, so the fixture resets the listener before each test. The last test stands
 * outside the fixture because it closes the mixer and reopens it under another driver setting.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "tests/engine/audio/OggFile.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// The dummy driver plays in real time, so the 20 s music outlasts every test that plays it.
constexpr const char* kLong = "sounds/menu_music.wav";

// Each test gets a fresh TestWorld and an empty scratch directory, while the mixer underneath is
// process-wide.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::AddRoot(LONGSHOT_GENERATED_ASSETS_DIR);
        ASSERT_TRUE(AudioMixer::Open());
        // Pause and volume are static, so values left by an earlier test would change the counts
        // and volumes measured here.
        AudioListener::SetPause(false);
        AudioListener::SetVolume(1);
        // The process id in the name keeps test processes that run side by side from deleting each
        // other's files.
        dir = std::filesystem::temp_directory_path() /
              ("longshot_audio_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        AudioListener::SetPause(false);
        std::filesystem::remove_all(dir);
    }

    static std::shared_ptr<AudioClip> Clip(const char* path = kLong) {
        return Resources::Load<AudioClip>(path);
    }
    // The source belongs to its GameObject in the world, so the returned pointer is good only
    // while that object lives.
    AudioSource* Source(const char* name, bool ignorePause = false) {
        auto* source = world.Create(name)->AddComponent<AudioSource>();
        source->SetClip(Clip());
        source->SetIgnoreListenerPause(ignorePause);
        return source;
    }
    AudioSource* SourceIn(const char* object) {
        GameObject* go = GameObject::Find(object);
        return go ? go->GetComponent<AudioSource>() : nullptr;
    }

    // Channels with a sound on them, held ones included, and the held ones alone.
    static int Playing() { return Mix_Playing(-1); }
    // Paused alone is not enough: a channel counts as held only if it also has a sound on it. The
    // && gives 0 or 1, so each channel adds at most one.
    static int Held() {
        int held = 0;
        for (int i = 0; i < AudioMixer::ChannelCount(); ++i)
            held += Mix_Playing(i) && Mix_Paused(i);
        return held;
    }
    // Reads volumes in channel order on SDL_mixer's scale of 0 to 128. Passing -1 to Mix_Volume
    // queries the channel without changing it.
    static std::vector<int> Volumes() {
        std::vector<int> volumes;
        for (int i = 0; i < AudioMixer::ChannelCount(); ++i)
            if (Mix_Playing(i)) volumes.push_back(Mix_Volume(i, -1));
        return volumes;
    }

    TestWorld world;
    std::filesystem::path dir;
};

}  // namespace

TEST_F(AudioSourceTest, ClipsLoadFromWavAndOggWithTheirLength) {
    auto wav = Clip();
    ASSERT_TRUE(wav);
    EXPECT_NEAR(wav->length(), 20.0f, 0.01f);
    EXPECT_EQ(wav->name(), "menu_music");
    // Compares shared pointers, so a second load of the same path must give the same object, not
    // merely an equal one.
    EXPECT_EQ(Clip(), wav) << "one shared clip per path";

    ASSERT_TRUE(test_audio::WriteOggTone(dir / "tone.ogg", 1.0, 440));
    auto ogg = AudioClip::LoadFile(dir / "tone.ogg");
    ASSERT_TRUE(ogg) << SDL_GetError();
    EXPECT_NEAR(ogg->length(), 1.0f, 0.02f);
}

TEST_F(AudioSourceTest, BrokenClipFilesAreLoggedByNameAndNothingCrashes) {
    std::ifstream real(std::filesystem::path(LONGSHOT_GENERATED_ASSETS_DIR) / kLong,
                       std::ios::binary);
    // The first 40 bytes of a real sound stop short of the 44 that a canonical PCM WAV header
    // takes, so the file begins plausibly and then breaks off.
    std::string header(40, '\0');
    real.read(header.data(), header.size());
    struct Case {
        const char* file;
        std::string bytes;
        // False leaves the file unwritten, which tests a path that does not exist as opposed to an
        // empty file.
        bool create = true;
    };
    const Case cases[] = {
        {"missing.wav", "", false},
        {"empty.wav", ""},
        {"garbage.wav", std::string(4096, '\x5a')},
        {"truncated.wav", header},
        {"text.ogg", "OggS but not really a vorbis stream"},
    };
    for (const Case& c : cases) {
        const auto path = dir / c.file;
        if (c.create) std::ofstream(path, std::ios::binary) << c.bytes;
        // Clearing first ties the message found below to this load and not to an earlier case.
        world.log().Clear();
        EXPECT_EQ(AudioClip::LoadFile(path), nullptr) << c.file;
        EXPECT_TRUE(world.log().Contains(path.string())) << c.file << " not named in the log";
    }

    ASSERT_TRUE(world.LoadSceneJson(R"({"objects": [{"name": "Speaker", "components": [
        {"type": "AudioSource", "clip": "sounds/no_such_sound.wav"}]}]})"));
    EXPECT_TRUE(world.log().Contains("sounds/no_such_sound.wav"));
    // A clip that fails to load must not cost the object its component, and both ways of playing
    // must then leave all channels idle.
    AudioSource* source = SourceIn("Speaker");
    ASSERT_NE(source, nullptr);
    source->Play();
    source->PlayOneShot(source->clip());
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(Playing(), 0);
}

TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndTheMainClip) {
    AudioSource* source = Source("Rifle");
    source->Play();
    for (int i = 0; i < 3; ++i) source->PlayOneShot(Clip());
    // One channel for the main clip and one for each of the three one-shots. The clip is long
    // enough that none has ended by now.
    EXPECT_EQ(Playing(), 4);
    EXPECT_TRUE(source->isPlaying());

    source->Play();  // restarts the main clip and leaves the one-shots alone
    EXPECT_EQ(Playing(), 4);
    source->Play();
    EXPECT_EQ(Playing(), 4);
}

TEST_F(AudioSourceTest, OneShotsBeyondTheFirstChannelsGetMoreChannels) {
    AudioSource* source = Source("Crowd");
    for (int i = 0; i < 40; ++i) source->PlayOneShot(Clip());
    EXPECT_EQ(Playing(), 40);
    EXPECT_FALSE(source->isPlaying()) << "one-shots are not the main clip";
}

TEST_F(AudioSourceTest, StopEndsTheMainClipAndTheOneShotsOfThatSourceOnly) {
    AudioSource* a = Source("A");
    AudioSource* b = Source("B");
    a->Play();
    a->PlayOneShot(Clip());
    b->Play();
    a->Stop();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
    // Three channels were in use. Stopping A frees its main clip and its one-shot, which leaves
    // B's.
    EXPECT_EQ(Playing(), 1);
}

TEST_F(AudioSourceTest, ListenerPauseHoldsOnlySourcesThatDoNotIgnoreIt) {
    AudioSource* sfx = Source("Sfx");
    AudioSource* music = Source("Music", true);
    sfx->Play();
    sfx->PlayOneShot(Clip());
    music->Play();

    AudioListener::SetPause(true);
    EXPECT_TRUE(AudioListener::pause());
    // The main clip and the one-shot of Sfx are both held, while Music carries on.
    EXPECT_EQ(Held(), 2);
    EXPECT_TRUE(sfx->isPlaying()) << "held, not stopped";
    EXPECT_TRUE(music->isPlaying());

    AudioListener::SetPause(false);
    EXPECT_EQ(Held(), 0);
    EXPECT_EQ(Playing(), 3);
}

TEST_F(AudioSourceTest, SoundsStartedDuringThePause) {
    AudioSource* sfx = Source("Sfx");
    AudioSource* music = Source("Music", true);
    AudioListener::SetPause(true);

    sfx->Play();
    EXPECT_EQ(Held(), 1) << "a main clip waits for the pause to end";
    sfx->PlayOneShot(Clip());
    EXPECT_EQ(Playing(), 1) << "a one-shot is dropped rather than kept for later";
    music->Play();
    music->PlayOneShot(Clip());
    // The held main clip of Sfx plus the main clip and one-shot of Music; the dropped one-shot
    // adds nothing.
    EXPECT_EQ(Playing(), 3);
    EXPECT_EQ(Held(), 1);

    AudioListener::SetPause(false);
    EXPECT_EQ(Held(), 0);
    EXPECT_TRUE(sfx->isPlaying());
}

TEST_F(AudioSourceTest, ChangingIgnoreListenerPauseWhilePausedTakesEffectAtOnce) {
    AudioSource* bgm = Source("Bgm");
    bgm->Play();
    AudioListener::SetPause(true);
    ASSERT_EQ(Held(), 1);
    bgm->SetIgnoreListenerPause(true);  // the menu keeps its music through the pause
    EXPECT_EQ(Held(), 0);
    bgm->SetIgnoreListenerPause(false);
    EXPECT_EQ(Held(), 1);
}

TEST_F(AudioSourceTest, PlayOnAwakeAndAuthoredFieldsFromTheScene) {
    struct Case {
        const char* fields;
        bool playing;
        // Expected channel volume out of 128: 0.5 gives 64 and 0.25 gives 32. It is not checked
        // for the silent case, which has no channel to read.
        int volume;
    };
    const Case cases[] = {
        {R"("playOnAwake": true, "volume": 0.5, "loop": true)", true, 64},
        {R"("playOnAwake": false)", false, 0},
        {R"("volume": 0.25)", true, 32},  // plays on awake unless told not to
    };
    for (const Case& c : cases) {
        // Halts every channel so that the volumes read below come from this case's source alone.
        Mix_HaltChannel(-1);
        const std::string json = std::string(R"({"objects": [{"name": "Speaker", "components": [
            {"type": "AudioSource", "clip": "sounds/menu_music.wav", )") +
                                 c.fields + "}]}]}";
        ASSERT_TRUE(world.LoadSceneJson(json)) << c.fields;
        AudioSource* source = SourceIn("Speaker");
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->isPlaying(), c.playing) << c.fields;
        if (c.playing) {
            EXPECT_EQ(Volumes(), std::vector<int>{c.volume}) << c.fields;
        }
    }
    // Buttons and animation events reach a source by operation name.
    AudioSource* source = SourceIn("Speaker");
    // The last case in the table plays on awake, so Stop has a running sound to end here.
    ASSERT_TRUE(source->CallOperation("Stop"));
    EXPECT_FALSE(source->isPlaying());
    ASSERT_TRUE(source->CallOperation("Play"));
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, DisablingStopsEverythingAndEnablingPlaysOnAwakeAgain) {
    AudioSource* source = Source("Speaker");
    source->Play();
    source->PlayOneShot(Clip());
    // Deactivates the whole object; further down, SetEnabled(false) switches off only the
    // component. Both must silence it.
    source->gameObject().SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(Playing(), 0);

    world.log().Clear();
    // Playing a disabled source must start nothing and must say so in the log.
    source->Play();
    EXPECT_EQ(Playing(), 0);
    EXPECT_TRUE(world.log().Contains("disabled"));

    source->gameObject().SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    source->SetEnabled(false);
    EXPECT_EQ(Playing(), 0);
}

TEST_F(AudioSourceTest, DestroyingTheObjectStopsItsSounds) {
    AudioSource* source = Source("Speaker");
    source->Play();
    source->PlayOneShot(Clip());
    Destroy(&source->gameObject());
    // Destroy is carried out during the step. Afterwards the source is gone, so the check asks the
    // mixer instead.
    world.Step();
    EXPECT_EQ(Playing(), 0);
}

TEST_F(AudioSourceTest, AOneShotOutlivesItsClip) {
    AudioSource* source = Source("Speaker");
    // Drops the source's own reference to the clip, so that it cannot be what keeps the one-shot's
    // samples alive after UnloadAll.
    source->SetClip(nullptr);
    source->PlayOneShot(Clip());
    Resources::UnloadAll();
    EXPECT_EQ(Playing(), 1);
    world.Step();
    EXPECT_EQ(Playing(), 1);
}

TEST_F(AudioSourceTest, VolumesApplyToWhatIsAlreadyPlaying) {
    AudioSource* source = Source("Speaker");
    source->Play();
    source->PlayOneShot(Clip(), 0.5f);
    // The main clip sits on the lower channel at 1 * 128, the one-shot at 0.5 * 128 = 64.
    EXPECT_EQ(Volumes(), (std::vector<int>{128, 64}));
    source->SetVolume(0.5f);
    // The source volume multiplies the one-shot's own scale: 128 * 0.5 = 64 and 128 * 0.5 * 0.5 =
    // 32.
    EXPECT_EQ(Volumes(), (std::vector<int>{64, 32}));
    AudioListener::SetVolume(0.25f);
    // The listener's volume shows up as the mixer's master volume, 0.25 * 128 = 32.
    EXPECT_EQ(Mix_MasterVolume(-1), 32);
    AudioListener::SetVolume(1);
}

TEST(AudioMixerDevice, FallsBackToTheDummyDriverWhenNoDeviceOpens) {
    LogCapture log;
    // An open mixer would keep its current driver, so it is closed to make Open choose one again.
    AudioMixer::Close();
    // Without a hint set in code, SDL takes the driver name from the environment variable changed
    // below.
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    // Copied into a string because setenv may invalidate the pointer that getenv returned. An
    // unset variable is remembered as empty and is unset again at the end.
    const std::string previous =
        std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_TRUE(AudioMixer::Open());
    EXPECT_EQ(AudioMixer::DriverName(), "dummy");
    EXPECT_TRUE(log.Contains("Audio: no sound device (")) << "no info line";
    EXPECT_TRUE(log.Contains("using the dummy driver"));
    if (previous.empty())
        ::unsetenv("SDL_AUDIODRIVER");
    else
        ::setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
}
