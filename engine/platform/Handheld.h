#pragma once
#include <functional>

namespace engine {

// The device's plain vibration. A desktop has no motor: each pulse is logged and counted, and a
// haptics layer may attach a hook that drives a real one.
class Handheld {
public:
    static void Vibrate();
    static int vibrateCount();
    static void SetVibrateHook(std::function<void()> hook);  // empty: log and count only
};

}  // namespace engine
