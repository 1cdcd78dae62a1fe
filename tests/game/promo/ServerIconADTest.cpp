/*
 * Drives the icon fetcher and its views through real HTTP requests to a local server while the
 * game clock is stepped by hand. A typical test sets the server's list, starts the fetcher and
 * steps frames until a condition holds, since answers arrive in real time. Retry waits count
 * stepped seconds, but server delays count real ones. Results are read from public fields, the
 * log, the server's counters and the URLs caught by the fixture.
 */
#include "game/promo/ServerIconAD.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Config.h"
#include "engine/core/Transform.h"
#include "engine/net/NetModule.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/promo/TSIconAds.h"
#include "tests/game/promo/PromoServer.h"
#include "tests/support/TestWorld.h"

namespace game::test {
namespace {
using namespace std::chrono_literals;
using promo_tests::PromoServer;
using promo_tests::Record;

// A fetcher against a local server, frames stepped at 60 per second of the manual clock while
// real time passes for the server's answers.
class FetcherTest : public ::testing::Test {
protected:
    FetcherTest() {
        world.engine().AddModule<engine::net::NetModule>();
        // A tap records its URL here instead of launching a browser; returning true reports that
        // it opened.
        engine::Application::SetURLOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    ~FetcherTest() override {
        // The opener captured `this` and the config holds this server's port, so neither may reach
        // the next test.
        engine::Application::Reset();
        engine::Config::Set({});
    }

    ServerIconAD* StartFetcher() {
        // The port differs from run to run, so the address is configured here, before the
        // component exists to read it.
        engine::Config::Set({{"promo", {{"iconListUrl", server.Url("/list")}}}});
        return world.Create("ServerIconAD")->AddComponent<ServerIconAD>();
    }
    std::string Image(int w, int h) const {
        return server.Url("/img/" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    }
    std::string Hit() const { return server.Url("/hit/a"); }

    // Steps frames until `done` holds, for at most a few seconds of real time.
    bool StepUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + 5s;
        while (!done()) {
            // The limit is checked only after `done` has failed, and false is returned so that the
            // caller's assertion fails instead of the test hanging.
            if (std::chrono::steady_clock::now() > limit) return false;
            world.Step();
            // Gives the server and network threads real time to work; without it the frames could
            // race far ahead of any answer.
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // Steps `seconds` of the manual clock, letting local answers come back on the way.
    void StepClock(double seconds) {
        // Adding 0.5 rounds to whole frames: 0.8 s gives 48.5, cut to 48 steps, and 4.2 s gives
        // 252.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
            world.Step();
            std::this_thread::sleep_for(1ms);
        }
    }
    TSIconAds* MakeView(int indexOfAd) {
        engine::GameObject* view = engine::GameObject::Create("IconView", nullptr, true);
        view->AddComponent<engine::ui::Image>();
        view->AddComponent<engine::ui::Button>();
        engine::GameObject* label = engine::GameObject::Create("Label", nullptr, true);
        label->transform().SetParent(&view->transform());
        // The label starts inactive, so finding it active later proves that the view switched it
        // on.
        label->SetActive(false);
        auto* ads = view->AddComponent<TSIconAds>();
        // This is matched against a record's id, not its place in the list: MakeView(7) looks for
        // id 7.
        ads->indexOfAd = indexOfAd;
        return ads;
    }

    // Members are destroyed in reverse order, so the world and its network module go before the
    // server they talk to.
    PromoServer server;
    testing_support::TestWorld world;
    std::vector<std::string> opened;
};

TEST_F(FetcherTest, AGoodListGivesReadyIconsWithSpritesOverTheWholeImage) {
    // The second record is inactive, yet its image is expected to load as well; the flag matters
    // only when a view picks what to show.
    server.SetList("[" + Record(1, "com.a", Image(64, 32), Hit()) + "," +
                   Record(2, "com.b", Image(16, 16), Hit(), false) + "]");
    ServerIconAD* fetcher = StartFetcher();
    ASSERT_TRUE(StepUntil([&] {
        return fetcher->adsFetched && fetcher->fetchedAds.size() == 2 &&
               fetcher->fetchedAds[0].ready && fetcher->fetchedAds[1].ready;
    }));
    const IconAd& ad = fetcher->fetchedAds[0];
    EXPECT_EQ(ad.myTexture->width(), 64);
    EXPECT_EQ(ad.myTexture->height(), 32);
    EXPECT_EQ(ad.spriteRunTime->rect(), (engine::Rect{0, 0, 64, 32}));
    EXPECT_EQ(ad.spriteRunTime->pivot(), engine::Vector2(0.5f, 0.5f));
    EXPECT_EQ(ad.spriteRunTime->pixelsPerUnit(), 100);
    EXPECT_EQ(server.listRequests(), 1);
}

struct BadAnswer {
    const char* name;
    std::string body;  // what the server sends while it is failing
    int status;
    const char* logged;
};

class FetcherRetryTest : public FetcherTest, public ::testing::WithParamInterface<BadAnswer> {};

// A failing server is asked again after 1 s, then 2 s, then 4 s: never at once.
TEST_P(FetcherRetryTest, WaitsLongerAfterEachFailureThenTakesTheGoodList) {
    const BadAnswer& bad = GetParam();
    server.SetList(bad.body, [&](int) { return bad.status; });
    ServerIconAD* fetcher = StartFetcher();
    ASSERT_TRUE(StepUntil([&] { return world.log().Contains("trying again in 1 s"); }));
    EXPECT_TRUE(world.log().Contains(bad.logged)) << bad.name;
    // 48 frames stay short of the 1 s wait, so a second request here would mean that the fetcher
    // retried too early.
    StepClock(0.8);
    EXPECT_EQ(server.listRequests(), 1);
    ASSERT_TRUE(StepUntil([&] { return world.log().Contains("trying again in 2 s"); }));
    EXPECT_EQ(server.listRequests(), 2);
    StepClock(1.8);
    EXPECT_EQ(server.listRequests(), 2);
    ASSERT_TRUE(StepUntil([&] { return world.log().Contains("trying again in 4 s"); }));

    // The good list goes in after the third failure and during the 4 s wait. Stepping 4.2 s passes
    // that wait, so the total is three failed requests plus one good one.
    server.SetList("[" + Record(5, "com.a", Image(8, 8), Hit()) + "]");
    StepClock(4.2);
    ASSERT_TRUE(StepUntil([&] { return fetcher->adsFetched; }));
    EXPECT_EQ(server.listRequests(), 4);
    EXPECT_EQ(fetcher->fetchedAds.size(), 1u);
}

// Each case fails for one reason. The 404 body is a valid empty list, so only its status can
// reject it. The last body is also a valid empty array, but its 300 << 10 spaces and two brackets
// make 307,202 bytes, above the 262,144 of 256 KB.
INSTANTIATE_TEST_SUITE_P(Answers, FetcherRetryTest,
                         ::testing::Values(BadAnswer{"ServerError", "oops", 500, "(status 500)"},
                                           BadAnswer{"NotFound", "[]", 404, "(status 404)"},
                                           BadAnswer{"NotAnArray", R"({"icons": []})", 200,
                                                     "(the body is not a JSON array)"},
                                           BadAnswer{"OverTheCap",
                                                     "[" + std::string(300 << 10, ' ') + "]", 200,
                                                     "(the list is over 256 KB)"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FetcherTest, ASlowServerDoesNotHoldUpTheFrames) {
    server.SetList(
        "[" + Record(1, "com.a", Image(8, 8), Hit()) + "]", [](int) { return 200; }, 400ms);
    ServerIconAD* fetcher = StartFetcher();
    const auto framesBefore = engine::Time::frameCount();
    ASSERT_TRUE(StepUntil([&] { return fetcher->adsFetched; }));
    // With about 1 ms of sleep per frame, a 400 ms answer leaves room for far more than 50 frames
    // even on a slow machine; a fetch that blocked the frame would leave only a few.
    EXPECT_GT(engine::Time::frameCount() - framesBefore, 50);
}

TEST_F(FetcherTest, AnOfflineDeviceWaitsOneSecondMoreEachTimeUpToTen) {
    engine::Application::SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    server.SetList("[]");
    ServerIconAD* fetcher = StartFetcher();
    // Each pair is the seconds to step and the wait expected afterwards. The first wait is 1 s, so
    // 1.01 s raises it to 2, another 2 s to 3, and 3 s more to 4. The extra 0.01 s keeps every
    // later sum just past its boundary.
    const std::vector<std::pair<double, int>> steps = {{1.01, 2}, {2.0, 3}, {3.0, 4}};
    for (const auto& [seconds, wait] : steps) {
        world.StepSeconds(seconds);
        EXPECT_EQ(fetcher->waitTime, wait);
    }
    // The waits of 4 to 9 s bring the value to 10; the three waits of 10 s then show that it stays
    // there.
    world.StepSeconds(4 + 5 + 6 + 7 + 8 + 9 + 10 + 10 + 10);
    EXPECT_EQ(fetcher->waitTime, 10);
    EXPECT_EQ(server.listRequests(), 0);
}

TEST_F(FetcherTest, ImagesTooLargeInBytesOrPixelsAreRefused) {
    // The first image breaks the byte limit, the next two exceed the pixel limit by one on a
    // single axis, and the fourth sits exactly on it and must be accepted.
    server.SetList("[" + Record(1, "com.a", server.Url("/huge.png"), Hit()) + "," +
                   Record(2, "com.b", Image(1025, 4), Hit()) + "," +
                   Record(3, "com.c", Image(4, 1025), Hit()) + "," +
                   Record(4, "com.d", Image(1024, 1024), Hit()) + "]");
    ServerIconAD* fetcher = StartFetcher();
    ASSERT_TRUE(StepUntil([&] { return fetcher->adsFetched && fetcher->fetchedAds[3].ready; }));
    // The fourth image being ready does not prove that the other three have been judged, so wait
    // for their log lines too.
    ASSERT_TRUE(StepUntil([&] { return world.log().Count("refused: ") == 3; }));
    EXPECT_TRUE(world.log().Contains("huge.png refused: it is over 1 MB"));
    EXPECT_TRUE(world.log().Contains("refused: it is 1025x4 pixels, over 1024x1024"));
    EXPECT_TRUE(world.log().Contains("refused: it is 4x1025 pixels, over 1024x1024"));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(fetcher->fetchedAds[static_cast<size_t>(i)].ready);
}

TEST_F(FetcherTest, AViewShowsItsActiveRecordAndATapOpensTheStoreOnceAndPings) {
    server.SetList("[" + Record(7, "com.other", Image(8, 8), Hit(), false) + "," +
                   Record(7, "com.longshot.reel", Image(8, 8), Hit()) + "]");
    ServerIconAD* fetcher = StartFetcher();
    TSIconAds* view = MakeView(7);
    auto* image = view->GetComponent<engine::ui::Image>();
    // The image is already off before any frame is stepped, so no empty icon shows while the list
    // loads.
    EXPECT_FALSE(image->enabled());
    ASSERT_TRUE(StepUntil([&] { return view->showingAd; }));
    EXPECT_EQ(view->tempIndex, 1);  // the inactive record is never shown
    EXPECT_TRUE(image->enabled());
    EXPECT_EQ(image->sprite, fetcher->fetchedAds[1].spriteRunTime);
    EXPECT_TRUE(view->transform().GetChild(0)->gameObject().activeSelf());
    ASSERT_EQ(fetcher->attachedObjects.size(), 1u);

    view->GetComponent<engine::ui::Button>()->Press();
    EXPECT_EQ(opened, std::vector<std::string>{
                          "https://play.google.com/store/apps/details?id=com.longshot.reel"});
    // The store opens within the press itself, but the ping is a network request and needs frames
    // and real time to arrive.
    ASSERT_TRUE(StepUntil([&] { return server.hits() == 1; }));
}

TEST_F(FetcherTest, TwoRecordsWithOneIdGiveTheViewOneTapListener) {
    // Both records match the view. If each added its own tap listener, one press would open two
    // URLs and the comparison with a single-entry vector would fail.
    server.SetList("[" + Record(3, "com.first", Image(8, 8), Hit()) + "," +
                   Record(3, "com.second", Image(8, 8), Hit()) + "]");
    ServerIconAD* fetcher = StartFetcher();
    TSIconAds* view = MakeView(3);
    ASSERT_TRUE(StepUntil([&] { return view->showingAd; }));
    StepClock(2);                   // polling has stopped; nothing is added later either
    EXPECT_EQ(view->tempIndex, 1);  // the later record in list order
    view->GetComponent<engine::ui::Button>()->Press();
    EXPECT_EQ(opened,
              std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.second"});
    EXPECT_EQ(fetcher->attachedObjects.size(), 1u);
}

TEST_F(FetcherTest, AViewWithoutARecordStaysHiddenAndKeepsPolling) {
    server.SetList("[" + Record(1, "com.a", Image(8, 8), Hit()) + "]");
    ServerIconAD* fetcher = StartFetcher();
    TSIconAds* view = MakeView(9);
    // Waiting for record 1 first makes sure that the view had a finished list to search, so
    // staying hidden means that id 9 was not found.
    ASSERT_TRUE(StepUntil([&] { return fetcher->adsFetched && fetcher->fetchedAds[0].ready; }));
    StepClock(3);
    EXPECT_FALSE(view->showingAd);
    EXPECT_FALSE(view->GetComponent<engine::ui::Image>()->enabled());
    EXPECT_FALSE(view->GetComponent<engine::ui::Button>()->enabled());
}

TEST_F(FetcherTest, ALaterCopyGoesAndTheFirstFetcherStays) {
    server.SetList("[]");
    ServerIconAD* first = StartFetcher();
    engine::GameObject* copy = world.Create("ServerIconAD");
    copy->AddComponent<ServerIconAD>();
    world.Step();
    EXPECT_EQ(ServerIconAD::serverAdInstance(), first);
    ASSERT_TRUE(StepUntil([&] { return first->adsFetched; }));
    // A single request shows that the copy never asked for the list itself.
    EXPECT_EQ(server.listRequests(), 1);
}

// Order in the list decides the group: entries 0 and 1 follow the menu calls, entry 2 the popup
// calls. Each call is checked to leave the other group as it was.
TEST_F(FetcherTest, PlacementsAreShownAndHiddenInTheirPairs) {
    server.SetList("[]");
    ServerIconAD* fetcher = StartFetcher();
    for (const char* name : {"Menu1", "Menu2", "Popup"})
        fetcher->iconsPlacements.emplace_back(world.Create(name));
    auto active = [&] {
        std::vector<bool> out;
        for (const auto& p : fetcher->iconsPlacements) out.push_back(p->activeSelf());
        return out;
    };
    fetcher->DisableMenuIconAd();
    EXPECT_EQ(active(), (std::vector<bool>{false, false, true}));
    fetcher->DisablePopupIconAd();
    EXPECT_EQ(active(), (std::vector<bool>{false, false, false}));
    fetcher->EnablePopupIconAd();
    fetcher->EnableMenuIconAd();
    EXPECT_EQ(active(), (std::vector<bool>{true, true, true}));
    fetcher->iconsPlacements.resize(1);
    fetcher->DisablePopupIconAd();  // a missing placement is left alone
}

}  // namespace
}  // namespace game::test
