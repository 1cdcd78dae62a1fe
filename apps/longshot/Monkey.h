#pragma once
// Plays the game at random for a while (the soak): taps random screen points and the controls of
// whatever screen is up, presses random keys, holds the sticks and drags fingers across the
// screen. The same seed plays the same game. A softlock is a stretch of game time in which the
// scene never changes and no tap or drag is taken by anything.
#include <cstdint>
#include <random>
#include <string>

#include "apps/longshot/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/input/Touch.h"

namespace longshot {

// What the monkey needs beyond a script: a finger on the screen.
class MonkeyHost : public ScriptHost {
public:
    // A finger at a point in fractions of the screen; true when, as it lands, a UI object is
    // under it.
    virtual bool Touch(int finger, engine::TouchPhase phase, const engine::Vector2& fraction) = 0;
};

struct MonkeyReport {
    double seconds = 0;  // game time played
    long taps = 0;
    long tapsTaken = 0;
    long keys = 0;
    long stickMoves = 0;
    long drags = 0;
    long sceneChanges = 0;
    long errorLines = 0;
    bool softlock = false;
    bool quit = false;  // the game asked to quit before the time was up
    std::string softlockScene;

    // One line for the soak runner: "monkey: 60.0 s, ... 0 softlocks ...".
    std::string Summary() const;
};

class Monkey {
public:
    static constexpr double kSoftlockSeconds = 60.0;

    Monkey(MonkeyHost& host, const engine::LogCapture& log, uint32_t seed)
        : host_(host), log_(log), random_(seed) {}

    MonkeyReport Play(double seconds);

private:
    void Act();
    void TapPoint();
    void TapControl();
    void PressKey();
    void MoveStick();
    void Drag();
    void Frames(double seconds);
    void NoteProgress();
    bool Done() const;
    double Uniform(double low, double high);
    int Pick(int count);  // 0 to count - 1

    MonkeyHost& host_;
    const engine::LogCapture& log_;
    std::mt19937 random_;
    MonkeyReport report_;
    double limit_ = 0;
    double lastProgress_ = 0;
    std::string scene_;
    const void* sceneObject_ = nullptr;
};

}  // namespace longshot
