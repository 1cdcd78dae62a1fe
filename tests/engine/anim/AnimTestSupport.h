#pragma once
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Resources.h"
#include "tests/support/TestWorld.h"

namespace animtest {

// A clip whose x position equals the point of the clip shown: the pose reads back the time.
inline std::shared_ptr<engine::AnimationClip> TimeClip(const std::string& name, float length,
                                                       engine::WrapMode wrap,
                                                       const std::string& path = "") {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->SetName(name);
    clip->SetWrapMode(wrap);
    engine::KeyframeTrack track;
    track.path = path;
    track.AddKey(0, engine::Vector3(0, 0, 0));
    track.AddKey(length, engine::Vector3(length, 0, 0));
    clip->AddTrack(std::move(track));
    return clip;
}

// A clip that holds the object at one x position.
inline std::shared_ptr<engine::AnimationClip> HoldClip(const std::string& name, float x,
                                                       float length = 1) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->SetName(name);
    clip->SetLength(length);
    clip->SetWrapMode(engine::WrapMode::Loop);
    engine::KeyframeTrack track;
    track.AddKey(0, engine::Vector3(x, 0, 0));
    clip->AddTrack(std::move(track));
    return clip;
}

// A temporary asset folder, made the only asset root (construct it after the TestWorld).
class AssetDir {
public:
    explicit AssetDir(const std::string& tag)
        : dir_(std::filesystem::temp_directory_path() /
               ("longshot_anim_" + tag + "_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_ / "anims");
        std::filesystem::create_directories(dir_ / "prefabs");
        engine::Resources::SetRoot(dir_);
    }
    ~AssetDir() { std::filesystem::remove_all(dir_); }
    void Write(const std::string& relative, const std::string& text) const {
        std::ofstream(dir_ / relative) << text;
    }
    const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path dir_;
};

// A world whose first frame has passed: the engine's first frame has no duration, so every
// later Step(dt) advances time by exactly dt.
class AnimWorld : public ::testing::Test {
protected:
    void SetUp() override { world.Step(); }
    void Frames(int n, double dt = 0.25) { world.Step(dt, n); }

    testing_support::TestWorld world;
};

}  // namespace animtest
