#pragma once
#include <functional>
#include <optional>
#include <string>

namespace engine {

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork,
};

// The running application: quitting, the frame-rate target, reachability and opening URLs.
// Main thread only.
class Application {
public:
    // The first call marks the application as quitting and runs the quit hooks once, in the
    // order they were added; the main loop stops when it sees IsQuitRequested.
    static void Quit();
    static bool IsQuitRequested();
    static int AddQuitHook(std::function<void()> hook);
    static void RemoveQuitHook(int id);

    // SIGINT and SIGTERM become a quit request that the main loop takes at its next
    // HandleSignals, instead of ending the process in the middle of a write. Call before SDL
    // starts, which then keeps its own handlers out.
    static void CatchTerminationSignals();
    // Quits (logging which signal) when a caught signal has arrived; returns whether one had.
    static bool HandleSignals();

    static int targetFrameRate();  // -1: the platform's own pace
    static void SetTargetFrameRate(int framesPerSecond);

    static NetworkReachability internetReachability();
    // A set override (--offline, the config, tests) replaces the device's answer.
    static void SetReachabilityOverride(std::optional<NetworkReachability> reachability);

    // Opens http, https and market URLs with the system's handler; anything else is refused
    // with a warning. Returns whether the URL was handed over.
    static bool OpenURL(const std::string& url);
    using URLOpener = std::function<bool(const std::string&)>;
    static void SetURLOpener(URLOpener opener);  // empty: the system's handler

    // Back to a fresh start: not quitting, no hooks, no overrides, default frame rate, signals
    // left to their default action.
    static void Reset();
};

}  // namespace engine
