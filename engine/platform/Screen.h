#pragma once
#include <optional>

#include "engine/platform/Rect.h"

namespace engine {

struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

// The screen the game draws to. The window layer reports size and safe area here and applies
// the sleep timeout (keeping the screen saver off while it is NeverSleep). Main thread only.
class Screen {
public:
    static int width();
    static int height();
    // The whole screen unless a safe area has been set.
    static Rect safeArea();
    static int sleepTimeout();
    static void SetSleepTimeout(int timeout);

    static void SetSize(int width, int height);
    static void SetSafeArea(std::optional<Rect> area);  // nothing: the whole screen
};

}  // namespace engine
