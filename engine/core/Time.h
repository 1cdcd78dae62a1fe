#pragma once
#include <chrono>
#include <cstdint>

namespace engine {

// Source of real time. The engine reads it once per frame; tests inject a manual one.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;  // seconds
};

class SteadyClock final : public Clock {
public:
    double Now() const override {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
};

class ManualClock final : public Clock {
public:
    double Now() const override { return now_; }
    void Advance(double seconds) { now_ += seconds; }

private:
    double now_ = 0;
};

// The engine's per-frame timing, advanced by Engine::Tick.
struct TimeState {
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    double startRealtime = 0;
    double frameRealtime = 0;
    int64_t frameCount = 0;
    bool inFixedTimeStep = false;
    const Clock* clock = nullptr;

    void BeginFrame(double realNow);
};

// Static view of the running engine's time, named as game code expects.
struct Time {
    static float deltaTime();  // fixedDeltaTime while in a fixed step
    static float unscaledDeltaTime();
    static float time();  // this and timeAsDouble read fixedTime while in a fixed step
    static float unscaledTime();
    static double timeAsDouble();
    static float fixedTime();
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static int64_t frameCount();
    static bool inFixedTimeStep();
};

}  // namespace engine
