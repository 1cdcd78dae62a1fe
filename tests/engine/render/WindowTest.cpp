/*
 * Drives a real SDL window through its public calls and checks what the rest of the engine sees of
 * it. Events are put on SDL's queue, and PollEvents then turns them into a new Screen size, a quit
 * request or calls to the added handlers. Application keeps its state in statics, so the fixture
 * resets it before the window opens and again after each test.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>

#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/platform/window/Window.h"

namespace {

using namespace engine;
using engine::platform::Window;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::Reset();
        window_ = Window::Open({.width = 320, .height = 200, .vsync = false});
        ASSERT_TRUE(window_);
    }
    void TearDown() override { Application::Reset(); }

    std::unique_ptr<Window> window_;
};

TEST_F(WindowTest, PublishesItsSizeAndFollowsResizes) {
    EXPECT_EQ(Screen::width(), 320);
    EXPECT_EQ(Screen::height(), 200);
    SDL_SetWindowSize(window_->native(), 400, 300);
    window_->PollEvents();
    EXPECT_EQ(window_->width(), 400);
    EXPECT_EQ(Screen::width(), 400);
    EXPECT_EQ(Screen::height(), 300);
}

TEST_F(WindowTest, ClosingRunsTheQuitHooksOnce) {
    int hooks = 0;
    Application::AddQuitHook([&] { ++hooks; });
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // Two quits wait in the queue for a single poll, so a count of 1 shows that the second one
    // does not run the hooks again.
    SDL_PushEvent(&quit);
    window_->PollEvents();
    EXPECT_TRUE(Application::IsQuitRequested());
    EXPECT_EQ(hooks, 1);
}

TEST_F(WindowTest, HandlersSeeEveryEventAndMayLeaveDuringOne) {
    std::vector<std::string> seen;
    int second = 0;
    window_->AddEventHandler([&](const SDL_Event& e) {
        if (e.type != SDL_USEREVENT) return;
        seen.push_back("first");
        // The number is captured by reference because it is assigned only after this handler has
        // been added.
        window_->RemoveEventHandler(second);
    });
    second = window_->AddEventHandler([&](const SDL_Event& e) {
        if (e.type == SDL_USEREVENT) seen.push_back("second");
    });
    SDL_Event user{};
    user.type = SDL_USEREVENT;
    SDL_PushEvent(&user);
    SDL_PushEvent(&user);
    window_->PollEvents();
    // Removed while the first event was being handed out: not called for it, nor after.
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "first"}));
}

TEST_F(WindowTest, ATargetFrameRateHoldsPresentsBack) {
    Application::SetTargetFrameRate(20);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) window_->Present();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The first wait may be short, but the other four take 4 x 50 ms = 0.20 s, so 0.18 still
    // leaves some slack.
    EXPECT_GE(seconds, 0.18);  // five frames of 50 ms, the first measured from the opening
}

}  // namespace
