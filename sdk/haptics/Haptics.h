#pragma once

namespace sdk {

// The haptics library: short patterns felt in the hand. Where SDL finds a haptic device that
// can rumble (a phone's vibrator, a game pad) the pattern plays on it; elsewhere a log line
// ("Haptic: medium impact", "Haptic: success") stands in for it. Every request is counted.
class Haptics {
public:
    static void MediumImpact();
    static void Success();

    static bool hasDevice();
    static int mediumImpactCount();
    static int successCount();
};

}  // namespace sdk
