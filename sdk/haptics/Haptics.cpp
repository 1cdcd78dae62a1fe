/*
 * Plays short rumble patterns through SDL and counts the requests. The first call of any public
 * method builds the one shared state, which looks for a device and keeps it open until the program
 * exits. A request raises its counter and then goes to Play, which falls back to a log line.
 */
#include "sdk/haptics/Haptics.h"

#include <SDL2/SDL.h>

#include <string>

#include "engine/core/Log.h"

namespace sdk {
namespace {

struct Pattern {
    float strength;  // 0..1
    Uint32 milliseconds;
    const char* standIn;
};

// A tap for the impact; a longer, firmer buzz for success.
constexpr Pattern kMediumImpact{0.5f, 30, "Haptic: medium impact"};
constexpr Pattern kSuccess{0.8f, 120, "Haptic: success"};

// Returns the first device that opens, supports rumble and accepts the rumble set-up; those that
// fail a test are closed again. Null means that no such device was found or SDL's haptics did not
// start.
SDL_Haptic* OpenRumble() {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return nullptr;
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* haptic = SDL_HapticOpen(i);
        if (!haptic) continue;
        if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0) {
            engine::Log::Info(std::string("Haptics on ") + SDL_HapticName(i));
            return haptic;
        }
        SDL_HapticClose(haptic);
    }
    return nullptr;
}

struct HapticsState {
    SDL_Haptic* device = OpenRumble();
    int mediumImpacts = 0;
    int successes = 0;

    ~HapticsState() {
        // The device has to be closed before the subsystem it belongs to is shut down.
        if (device) SDL_HapticClose(device);
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
};

// Opened on first use: a run that never asks for a pattern never touches the devices.
HapticsState& State() {
    static HapticsState state;
    return state;
}

void Play(const Pattern& pattern) {
    SDL_Haptic* device = State().device;
    // The log line stands in both when there is no device and when the device refuses the pattern.
    if (device && SDL_HapticRumblePlay(device, pattern.strength, pattern.milliseconds) == 0) return;
    engine::Log::Info(pattern.standIn);
}

}  // namespace

void Haptics::MediumImpact() {
    ++State().mediumImpacts;
    Play(kMediumImpact);
}

void Haptics::Success() {
    ++State().successes;
    Play(kSuccess);
}

// Asking is a first use too: it opens the device if nothing has done so yet.
bool Haptics::hasDevice() {
    return State().device != nullptr;
}

int Haptics::mediumImpactCount() {
    return State().mediumImpacts;
}

int Haptics::successCount() {
    return State().successes;
}

}  // namespace sdk
