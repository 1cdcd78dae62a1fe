#pragma once

namespace game {

// The saved keys of the game. Every getter reads the store (0 for a key never written), every
// setter writes it at once; values are stored as given, callers apply the bounds.
class _SavedPrefs {
public:
    static void SetLevelNumber(int level);
    static int GetLevelNumber();
    static void SetCurrentLevelNumber(int level);
    static int GetCurrentLevelNumber();
    static void SetVibration(int value);
    static int GetVibration();
    static void SetSound(int value);
    static int GetSound();
    static void SetMusic(int value);
    static int GetMusic();
    static void SetPolicy(int value);
    static int GetPolicy();
    static void SetRateUs(int value);
    static int GetRateUs();
    static void SetMode(int value);
    static int GetMode();
};

// Read and written directly by the main menu and the ad manager.
inline constexpr const char* kConsentSetKey = "ConsentSet";

// Settings are saved as 0 (never saved), 1 (off) or 2 (on).
inline constexpr int kSettingOff = 1;
inline constexpr int kSettingOn = 2;

}  // namespace game
