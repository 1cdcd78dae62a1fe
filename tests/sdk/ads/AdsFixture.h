#pragma once
#include <gtest/gtest.h>

#include "engine/core/Config.h"
#include "engine/platform/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UIModule.h"
#include "sdk/ads/AdNetwork.h"
#include "tests/support/TestWorld.h"

namespace ads_testing {

inline constexpr double kFrame = 1.0 / 60.0;

// An engine with the UI module on a 1280x720 screen and the test network answering after
// `latency` seconds.
class AdsTest : public ::testing::Test {
protected:
    explicit AdsTest(double latency = 0.5) {
        engine::Screen::SetSize(1280, 720);
        world.engine().AddModule<engine::ui::UIModule>();
        SetAds({{"latency", latency}});
        world.LoadSceneJson(R"({"objects": []})");
    }
    ~AdsTest() override { engine::Config::Set({}); }

    static void SetAds(nlohmann::json ads) { engine::Config::Set({{"ads", std::move(ads)}}); }

    engine::GameObject* Find(std::string_view name) { return engine::GameObject::Find(name); }
    // A tap at the centre of the named object, through the event system; what took it.
    engine::GameObject* TapOn(std::string_view name) {
        engine::GameObject* go = Find(name);
        EXPECT_NE(go, nullptr) << name;
        if (!go) return nullptr;
        const auto& rect = static_cast<const engine::ui::RectTransform&>(go->transform());
        engine::GameObject* took = engine::ui::TapAt(engine::ui::ScreenCenterOf(rect));
        world.Step(kFrame);
        return took;
    }

    testing_support::TestWorld world;
};

}  // namespace ads_testing
