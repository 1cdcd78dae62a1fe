/*
 * Builds the world the ad tests run in and the helpers they share. The constructor prepares saved
 * keys, screen size, UI and ad settings before it loads an empty scene; a test then adds a
 * manager, steps time and reads the results from the log. Config, application overrides and saved
 * keys are reached through static calls, so the destructor resets them to keep one test from
 * affecting the next.
 */
#include "tests/game/ads/AdManagerFixture.h"

#include <unistd.h>

#include "engine/core/Config.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UIModule.h"
#include "sdk/ads/AdNetwork.h"

namespace ads_tests {

namespace fs = std::filesystem;

AdManagerTest::AdManagerTest()
    : dir(fs::temp_directory_path() / ("longshot_ads_" + std::to_string(::getpid()))) {
    // The process id keeps parallel test processes apart, but tests in one process share the
    // folder name, so leftovers are removed before the store opens.
    fs::remove_all(dir);
    engine::PlayerPrefs::Open(dir);
    engine::Screen::SetSize(1280, 720);
    world.engine().AddModule<engine::ui::UIModule>();
    SetAds({{"latency", 0.5},
            {"interstitialIds",
             {"longshot-test/interstitial-1", "longshot-test/interstitial-2",
              "longshot-test/interstitial-3"}}});
    world.LoadSceneJson(R"({"objects": []})");
}

AdManagerTest::~AdManagerTest() {
    engine::Config::Set({});
    engine::Application::Reset();
    // The store is closed before its folder is deleted.
    engine::PlayerPrefs::Close();
    fs::remove_all(dir);
}

void AdManagerTest::SetAds(nlohmann::json ads) {
    // The package name is written along with the ads section, so a test that changes its ad
    // settings still has a valid one.
    engine::Config::Set({{"packageName", "com.longshot.test"}, {"ads", std::move(ads)}});
}

game::MobAdsNetwork* AdManagerTest::AddManager(const std::string& name) {
    return world.Create(name)->AddComponent<game::MobAdsNetwork>();
}

game::MobAdsNetwork* AdManagerTest::ReadyManager() {
    game::MobAdsNetwork* manager = AddManager();
    // Initialising takes 0.5 s and the loads that follow another 0.5 s, which leaves a margin of
    // half a second.
    Wait(1.5);
    EXPECT_TRUE(manager->initialized);
    return manager;
}

std::vector<std::string> AdManagerTest::Requests(const std::string& format) {
    std::vector<std::string> lines;
    // The trailing space ends the format name, so a longer name that begins the same way does not
    // match.
    const std::string prefix = "Ad request: " + format + " ";
    for (const auto& line : world.log().Lines())
        if (line.text.starts_with(prefix)) lines.push_back(line.text);
    return lines;
}

int AdManagerTest::Count(const std::string& text) {
    int n = 0;
    // The whole line must be equal; the comparison adds 1 for a match and 0 otherwise.
    for (const auto& line : world.log().Lines()) n += line.text == text;
    return n;
}

void AdManagerTest::TapClose() {
    engine::GameObject* close = engine::GameObject::Find("AdClose");
    // A fatal assertion leaves only this helper, so the calling test carries on after the failure.
    ASSERT_NE(close, nullptr) << "no full-screen ad on screen";
    const auto& rect = static_cast<const engine::ui::RectTransform&>(close->transform());
    // The tap goes to a screen position and reports the object it hit, so a button covered by
    // something else fails here.
    EXPECT_EQ(engine::ui::TapAt(engine::ui::ScreenCenterOf(rect)), close);
    world.Step(kFrame);
}

}  // namespace ads_tests
