/*
 * Runs the test ad network on one queue of posted calls and one optional full-screen session, both
 * held in a single static state. Loads, initialisation and full-screen events go through Post, and
 * Pump, called once a frame, runs the calls that have come due. A load's outcome is decided when
 * it is requested, so latency delays only the answer. A full-screen ad goes from ShowFullScreen,
 * which reserves the screen, through a posted OpenFullScreen, which builds the creative, to
 * CloseFullScreen, which ends the session and posts the last callback.
 */
#include "sdk/ads/AdNetwork.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/core/Config.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/InputCapture.h"
#include "engine/input/InputModule.h"
#include "sdk/ads/AdNetworkDriver.h"
#include "sdk/ads/TestCreatives.h"

namespace sdk::ads {

namespace {

struct PostedCall {
    double due;
    // Frame in which the call was posted; Pump runs it only in a later one, even when the delay is
    // 0.
    int64_t frame;
    // Breaks ties between calls with the same due time, so they run in the order posted.
    uint64_t order;
    std::function<void()> call;
};

// The full-screen ad on screen: its creative, what it reports, and its hold on the game's
// input from the show until the close.
struct FullScreenSession {
    AdFormat format = AdFormat::Interstitial;
    FullScreenView view;
    AdNetwork::FullScreenCallbacks callbacks;
    engine::InputCapture capture;
    double openedAt = 0;
    bool open = false;  // the creative is up (from the frame after the show)
    // Set once the reward is posted, so the countdown, updated every frame, grants it a single
    // time.
    bool rewardGiven = false;
};

struct NetworkState {
    bool initialized = false;
    bool pauseOnBackground = false;
    std::vector<PostedCall> calls;
    uint64_t nextOrder = 0;
    engine::Ref<AdNetworkDriver> driver;
    std::optional<FullScreenSession> fullScreen;
    std::mt19937 fill{20261224};  // its own stream: ads never move the game's random numbers
};

NetworkState& State() {
    static NetworkState state;
    return state;
}

double Now() {
    return engine::Time::realtimeSinceStartupAsDouble();
}

void EnsureDriver() {
    NetworkState& s = State();
    // Without an engine there is no scene to hold the driver; calls wait in the queue and the next
    // Post tries again.
    if (s.driver || !engine::Engine::HasCurrent()) return;
    engine::GameObject* go =
        engine::GameObject::Create("AdNetwork", &engine::Engine::Current().persistentScene());
    s.driver = go->AddComponent<AdNetworkDriver>();
}

// Works from the time since opening, not from a running count, so it can be called at any moment.
// At 3.2 s of 5, 1.8 s are left: the text rounds up to "Reward in 2 s" and the bar stands at 0.64.
void UpdateRewardCountdown(FullScreenSession& session) {
    if (session.format != AdFormat::Rewarded || !session.open) return;
    const double watched = Now() - session.openedAt;
    if (!session.rewardGiven && watched >= AdNetwork::kRewardSeconds) {
        session.rewardGiven = true;
        if (session.callbacks.rewarded) AdNetwork::Post(0, session.callbacks.rewarded);
    }
    const double left = std::max(0.0, AdNetwork::kRewardSeconds - watched);
    if (session.view.status)
        session.view.status->text =
            session.rewardGiven ? "Reward earned. You can close the ad."
                                : "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) +
                                      " s. Closing now forfeits it.";
    if (session.view.progress)
        session.view.progress->fillAmount =
            static_cast<float>(std::min(1.0, watched / AdNetwork::kRewardSeconds));
}

bool BackKeyPressed() {
    const auto* input = engine::Engine::Module<engine::InputModule>();
    return input && input->KeyDown(engine::KeyCode::Escape);
}

// The back key closes the ad, as on a phone. A creative that something else destroyed can
// never be closed by a tap, so its ad ends as closed instead of holding the screen.
void WatchFullScreen(const FullScreenSession& session) {
    // Before the creative is built its root is null too, and would be mistaken below for a
    // destroyed one.
    if (!session.open) return;
    if (!session.view.root) {
        engine::Log::Warning("Full-screen test ad closed: its creative was destroyed");
        // This resets the session that the parameter refers to, so nothing may read it afterwards.
        AdNetwork::CloseFullScreen();
    } else if (BackKeyPressed()) {
        AdNetwork::CloseFullScreen();
    }
}

void OpenFullScreen(const std::string& unitId) {
    auto& session = State().fullScreen;
    if (!session || session->open) return;
    session->view = BuildFullScreen(session->format, unitId, [] { AdNetwork::CloseFullScreen(); });
    // The countdown starts when the creative appears, not when the show was asked for.
    session->openedAt = Now();
    session->open = true;
    UpdateRewardCountdown(*session);
    // Called directly, since this function already runs from Pump, between frames.
    if (session->callbacks.opened) session->callbacks.opened();
}

}  // namespace

const char* FormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "banner";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::Native: return "native";
    }
    return "unknown";
}

AdNetworkSettings AdNetworkSettings::FromConfig() {
    AdNetworkSettings s;
    s.latency = std::max(0.0, engine::Config::Number("ads.latency", s.latency));
    // Out-of-range values are pulled to the nearest bound: 1.5 becomes 1, and a negative latency
    // above becomes 0.
    s.fillRate = std::clamp(engine::Config::Number("ads.fillRate", s.fillRate), 0.0, 1.0);
    s.failureMessage = engine::Config::String("ads.failureMessage", s.failureMessage);
    s.offline = engine::Config::Bool("ads.offline", s.offline);
    return s;
}

void AdNetwork::Initialize(InitializationCallback done) {
    engine::Log::Info("Ad network: initialising");
    Post(latency(), [done = std::move(done)] {
        State().initialized = true;
        if (done) done({true, "Longshot test network ready"});
    });
}

void AdNetwork::Initialize(const std::string& appId) {
    engine::Log::Info("Ad network started for " + appId);
    Initialize(InitializationCallback{});
}

bool AdNetwork::initialized() {
    return State().initialized;
}

void AdNetwork::SetiOSAppPauseOnBackground(bool pause) {
    State().pauseOnBackground = pause;
}

bool AdNetwork::iOSAppPauseOnBackground() {
    return State().pauseOnBackground;
}

double AdNetwork::latency() {
    return AdNetworkSettings::FromConfig().latency;
}

std::optional<AdError> AdNetwork::Request(AdFormat format, const std::string& unitId,
                                          const AdRequest& request) {
    engine::Log::Info(std::string("Ad request: ") + FormatName(format) + " " + unitId + " " +
                      request.Describe());
    const AdNetworkSettings settings = AdNetworkSettings::FromConfig();
    // An offline network or a bad unit id returns before the draw, so neither advances the fill
    // stream.
    if (settings.offline) return AdError{kNetworkOffline};
    // The prefix alone is refused as well; an id needs at least one character after it.
    if (!unitId.starts_with(kUnitPrefix) || unitId.size() == std::string(kUnitPrefix).size())
        return AdError{"Invalid ad unit id: \"" + unitId + "\" is not a unit of the test network"};
    // A draw in [0, 1): a fill rate of 1 always fills, 0 never does.
    const double draw = std::uniform_real_distribution<double>(0, 1)(State().fill);
    // With a fill rate of 0.25, a draw of 0.1 fills and a draw of 0.25 fails.
    if (draw >= settings.fillRate) return AdError{settings.failureMessage};
    return std::nullopt;
}

void AdNetwork::Load(AdFormat format, const std::string& unitId, const AdRequest& request,
                     std::function<void(const std::optional<AdError>&)> answer) {
    std::optional<AdError> error = Request(format, unitId, request);
    Post(latency(), [answer = std::move(answer), error = std::move(error)] { answer(error); });
}

void AdNetwork::Post(double delay, std::function<void()> call) {
    NetworkState& s = State();
    EnsureDriver();
    const int64_t frame = engine::Engine::HasCurrent() ? engine::Time::frameCount() : 0;
    s.calls.push_back({Now() + delay, frame, s.nextOrder++, std::move(call)});
}

void AdNetwork::Pump() {
    NetworkState& s = State();
    if (s.fullScreen) UpdateRewardCountdown(*s.fullScreen);
    if (s.fullScreen) WatchFullScreen(*s.fullScreen);
    const double now = Now();
    const int64_t frame = engine::Time::frameCount();
    std::vector<PostedCall> due;
    for (auto it = s.calls.begin(); it != s.calls.end();) {
        // A call posted in frame 120 with no delay runs in frame 121 at the earliest.
        if (it->due <= now && it->frame < frame) {
            due.push_back(std::move(*it));
            it = s.calls.erase(it);
        } else {
            ++it;
        }
    }
    std::ranges::sort(due, [](const PostedCall& a, const PostedCall& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    // The due calls have already left the queue, so one that posts again can grow it without
    // disturbing this loop.
    for (auto& posted : due) posted.call();
}

size_t AdNetwork::pendingCalls() {
    return State().calls.size();
}

bool AdNetwork::ShowFullScreen(AdFormat format, const std::string& unitId,
                               FullScreenCallbacks callbacks) {
    NetworkState& s = State();
    if (s.fullScreen) return false;
    // Input is held from here, a frame before the creative is up, and a second show is refused
    // from now on.
    s.fullScreen = FullScreenSession{format, {}, std::move(callbacks), engine::InputCapture::Take()};
    Post(0, [unitId] { OpenFullScreen(unitId); });
    return true;
}

bool AdNetwork::IsShowingFullScreen() {
    return State().fullScreen.has_value();
}

void AdNetwork::CloseFullScreen() {
    NetworkState& s = State();
    // A close before the creative is up does nothing; the ad still opens.
    if (!s.fullScreen || !s.fullScreen->open) return;
    // Counts the time since the last frame's update, so a reward just reached is still granted,
    // and is posted ahead of the closed callback.
    UpdateRewardCountdown(*s.fullScreen);
    if (s.fullScreen->view.root) engine::Destroy(s.fullScreen->view.root.get());
    // Moved out first, because the reset destroys the session along with its callbacks.
    std::function<void()> closed = std::move(s.fullScreen->callbacks.closed);
    s.fullScreen.reset();
    if (closed) Post(0, std::move(closed));
}

// Drops queued calls without running them and restarts the fill stream from its seed, so the same
// requests draw the same outcomes again.
LONGSHOT_STATIC_RESET(AdNetwork) {
    State() = NetworkState{};
}

}  // namespace sdk::ads
