#pragma once

namespace game {

// The process-wide game state: outcome flags of the level being played, mirrors of the saved
// settings, and a few switches. Created on first use and never destroyed; nothing here is saved.
class GameManager {
public:
    static GameManager& Instance();
    // Every field back to its default, as at process start (a fresh test world).
    static void ResetToDefaults();

    bool gameover = false;
    bool timeover = false;
    bool win = false;
    bool Fade = false;
    bool MobileControls = true;
    int CountForRateUs = 0;
    bool isVibrate = true;
    bool isSound = true;
    bool isMusic = true;

    // Called by the outcome flows after their pause; shows nothing.
    void showInter() {}

private:
    GameManager() = default;
    static GameManager* instance;
};

}  // namespace game
