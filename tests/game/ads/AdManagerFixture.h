#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/ads/MobAdsNetwork.h"
#include "tests/support/TestWorld.h"

namespace ads_tests {

inline constexpr double kFrame = 1.0 / 60.0;

// An ad manager against the test network on a 1280x720 screen, saved keys in a fresh folder.
// The network answers after half a second; three interstitial ids rotate.
class AdManagerTest : public ::testing::Test {
protected:
    AdManagerTest();
    ~AdManagerTest() override;

    static void SetAds(nlohmann::json ads);
    // A manager made the way a scene makes it: created now, started at the next frame.
    game::MobAdsNetwork* AddManager(const std::string& name = "MobAdsNetwork");
    // A manager that has finished initialising and whose formats have all loaded.
    game::MobAdsNetwork* ReadyManager();
    void Wait(double seconds) { world.StepSeconds(seconds, kFrame); }
    // The request lines of the log, in order, from the first one of `format` on.
    std::vector<std::string> Requests(const std::string& format);
    int Count(const std::string& line);
    void TapClose();

    testing_support::TestWorld world;
    std::filesystem::path dir;
};

}  // namespace ads_tests
