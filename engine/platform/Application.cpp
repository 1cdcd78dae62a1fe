/*
 * Holds the process-wide state of the running application: quit requests and their hooks,
 * termination signals, frame rate, network reachability and the opening of URLs. A signal handler
 * just leaves a note, which HandleSignals later turns into an ordinary Quit; Quit sets a flag and
 * runs the hooks. Apart from the caught signal, everything lives in the one AppState, without a
 * lock, and Reset puts its settings back to their defaults.
 */
#include "engine/platform/Application.h"

#include <SDL.h>

#include <csignal>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/NetworkProbe.h"
#include "engine/platform/URLAllowList.h"

namespace engine {
namespace {

constexpr int kPlatformFrameRate = -1;
constexpr int kTerminationSignals[] = {SIGINT, SIGTERM};

// The type C++ lets a signal handler write. There is one slot, so a second signal before
// HandleSignals replaces the first.
volatile std::sig_atomic_t caughtSignal = 0;

extern "C" void CatchSignal(int signal) {
    // Logging and running hooks are not allowed inside a signal handler, so they wait for
    // HandleSignals.
    caughtSignal = signal;
}

void SetSignalAction(void (*action)(int)) {
    struct sigaction sa {};
    sa.sa_handler = action;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;  // a write under way goes on instead of failing with EINTR
    for (const int signal : kTerminationSignals) sigaction(signal, &sa, nullptr);
}

struct QuitHook {
    int id;
    std::function<void()> run;
};

struct AppState {
    bool quitRequested = false;
    int nextHookId = 1;
    std::vector<QuitHook> quitHooks;
    int targetFrameRate = kPlatformFrameRate;
    std::optional<NetworkReachability> reachabilityOverride;
    Application::URLOpener urlOpener;
};

AppState& State() {
    static AppState* state = new AppState;  // outlives every static that quits at exit
    return *state;
}

constexpr size_t kLoggedURLLength = 200;

// Control characters would forge extra log lines, and a long URL would flood the log.
std::string Printable(const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool escaped = byte < 0x20 || byte >= 0x7f;
        // Tested before appending, so an escape is never cut in half: after 198 plain characters a
        // newline would need 4 more, 202 in all, and the text stops there. Bytes from 0x7f up are
        // escaped too, which includes all non-ASCII UTF-8.
        if (out.size() + (escaped ? 4 : 1) > kLoggedURLLength) {
            out += "... (" + std::to_string(text.size()) + " bytes)";
            break;
        }
        if (escaped) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

// SDL_OpenURL starts the desktop's handler with the URL as one argument, never through a shell.
bool OpenWithSystem(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    Log::Error("Could not open URL " + Printable(url) + ": " + SDL_GetError());
    return false;
}

}  // namespace

void Application::Quit() {
    AppState& state = State();
    if (state.quitRequested) return;
    // Set before the hooks run, so a hook that calls Quit returns at once instead of starting them
    // again.
    state.quitRequested = true;
    // A copy, so hooks may add or remove hooks while they run.
    const std::vector<QuitHook> hooks = state.quitHooks;
    for (const QuitHook& hook : hooks) hook.run();
}

bool Application::IsQuitRequested() {
    return State().quitRequested;
}

int Application::AddQuitHook(std::function<void()> hook) {
    AppState& state = State();
    // Reset does not restart the count, so an id from before it cannot remove a newer hook.
    const int id = state.nextHookId++;
    state.quitHooks.push_back({id, std::move(hook)});
    return id;
}

void Application::RemoveQuitHook(int id) {
    std::erase_if(State().quitHooks, [id](const QuitHook& hook) { return hook.id == id; });
}

void Application::CatchTerminationSignals() {
    // Keeps SDL from installing its own handlers for these signals; SDL reads the hint when it
    // starts up, so call this before SDL_Init.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SetSignalAction(CatchSignal);
}

bool Application::HandleSignals() {
    const int signal = caughtSignal;
    if (signal == 0) return false;
    // Cleared before Quit, so a signal that arrives while hooks run stays noted for the next call.
    caughtSignal = 0;
    Log::Info(std::string("Quitting on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
    Quit();
    return true;
}

int Application::targetFrameRate() {
    return State().targetFrameRate;
}

void Application::SetTargetFrameRate(int framesPerSecond) {
    State().targetFrameRate = framesPerSecond;
}

NetworkReachability Application::internetReachability() {
    const AppState& state = State();
    // An override skips the probe altogether.
    return state.reachabilityOverride ? *state.reachabilityOverride : NetworkProbe::Probe();
}

void Application::SetReachabilityOverride(std::optional<NetworkReachability> reachability) {
    State().reachabilityOverride = reachability;
}

bool Application::OpenURL(const std::string& url) {
    // Checked ahead of both openers, so a custom opener also receives just the URLs the list
    // accepts.
    if (const auto refusal = URLAllowList::Refusal(url)) {
        Log::Warning("Refused to open URL \"" + Printable(url) + "\": " + *refusal);
        return false;
    }
    Log::Info("Opening URL " + Printable(url));
    const URLOpener& opener = State().urlOpener;
    return opener ? opener(url) : OpenWithSystem(url);
}

void Application::SetURLOpener(URLOpener opener) {
    State().urlOpener = std::move(opener);
}

void Application::Reset() {
    AppState& state = State();
    state.quitRequested = false;
    state.quitHooks.clear();
    state.targetFrameRate = kPlatformFrameRate;
    state.reachabilityOverride.reset();
    state.urlOpener = nullptr;
    // The default action returns before the note is cleared; the other way round, a signal in
    // between could leave a stale one behind.
    SetSignalAction(SIG_DFL);
    caughtSignal = 0;
}

}  // namespace engine
