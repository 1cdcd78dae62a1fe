#pragma once
// The test ad network: what a mobile advertising library does, with our own test ads.
//
// Loads answer after `ads.latency` seconds of real time, fill with the share `ads.fillRate`
// and otherwise fail with `ads.failureMessage`; with `ads.offline` every load fails as a
// network error. Only the network's own unit ids ("longshot-test/...") serve ads. Every
// request is logged as one line:
//   Ad request: <format> <unit id> keywords=<k,...> extras=<key=value,...|none>
// Callbacks run on the main thread between frames (the network's object pumps them once a
// frame), never inside the call that caused them.
#include <functional>
#include <optional>
#include <string>

#include "sdk/ads/AdRequest.h"
#include "sdk/ads/AdTypes.h"

namespace sdk::ads {

enum class AdFormat { Banner, Interstitial, Rewarded, Native };
const char* FormatName(AdFormat format);

// The test network's behaviour, from the config's "ads" block.
struct AdNetworkSettings {
    double latency = 0.5;  // seconds of real time from a load to its answer
    double fillRate = 1;   // 0..1: the share of loads that get an ad
    std::string failureMessage = "No fill";
    bool offline = false;

    static AdNetworkSettings FromConfig();
};

class AdNetwork {
public:
    static constexpr const char* kUnitPrefix = "longshot-test/";
    static constexpr const char* kNetworkOffline = "Network error: the ad network cannot be reached";
    static constexpr double kRewardSeconds = 5;

    using InitializationCallback = std::function<void(const InitializationStatus&)>;
    // Starts the network; `done` runs once it has (after the load latency).
    static void Initialize(InitializationCallback done);
    // Starts the network for an application id, with no completion.
    static void Initialize(const std::string& appId);
    static bool initialized();
    static void SetiOSAppPauseOnBackground(bool pause);
    static bool iOSAppPauseOnBackground();

    // Logs the request line and decides its outcome: the error when the load is to fail.
    static std::optional<AdError> Request(AdFormat format, const std::string& unitId,
                                          const AdRequest& request);
    static double latency();
    // A whole load: the request line now, `answer` after the latency with no error for a fill.
    static void Load(AdFormat format, const std::string& unitId, const AdRequest& request,
                     std::function<void(const std::optional<AdError>&)> answer);

    // Runs `call` between frames, `delay` seconds of real time from now and never before the
    // next frame.
    static void Post(double delay, std::function<void()> call);
    // Runs the calls that are due; the network's object calls it once a frame.
    static void Pump();
    static size_t pendingCalls();

    struct FullScreenCallbacks {
        std::function<void()> opened;
        std::function<void()> rewarded;  // set for a rewarded ad: watched to the end
        std::function<void()> closed;
    };
    // Puts a full-screen test ad over the game from the next frame, taking every tap and
    // holding the game's input (engine::InputCapture) until its `AdClose` button is tapped or
    // the back key is pressed. False when one is already showing.
    static bool ShowFullScreen(AdFormat format, const std::string& unitId,
                               FullScreenCallbacks callbacks);
    static bool IsShowingFullScreen();
    // Taps the close button of the full-screen ad on screen, as the player does.
    static void CloseFullScreen();
};

}  // namespace sdk::ads
