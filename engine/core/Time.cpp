/*
 * Advances the engine's clock values once per frame and gives game code a static view of them. The
 * getters read the current engine's TimeState, so an engine must exist, and some switch to the
 * fixed clock during a fixed step.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

void TimeState::BeginFrame(double realNow) {
    // A clock that steps back counts as no time passed.
    const double raw = std::max(0.0, realNow - frameRealtime);
    frameRealtime = realNow;
    // A long stall is cut to a third of a second. After a 1 s stall at time scale 0.5,
    // unscaledDeltaTime is about 0.333 and deltaTime about 0.167, so both running times fall
    // behind real time.
    unscaledDeltaTime = static_cast<float>(std::min(raw, static_cast<double>(kMaximumDeltaTime)));
    deltaTime = unscaledDeltaTime * timeScale;
    unscaledTime += unscaledDeltaTime;
    time += deltaTime;
    ++frameCount;
}

namespace {
TimeState& T() {
    return Engine::Current().time();
}
}  // namespace

float Time::deltaTime() {
    return T().inFixedTimeStep ? T().fixedDeltaTime : T().deltaTime;
}
float Time::unscaledDeltaTime() {
    return T().unscaledDeltaTime;
}
float Time::time() {
    return static_cast<float>(T().inFixedTimeStep ? T().fixedTime : T().time);
}
float Time::unscaledTime() {
    return static_cast<float>(T().unscaledTime);
}
double Time::timeAsDouble() {
    return T().inFixedTimeStep ? T().fixedTime : T().time;
}
float Time::fixedTime() {
    return static_cast<float>(T().fixedTime);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(realtimeSinceStartupAsDouble());
}
double Time::realtimeSinceStartupAsDouble() {
    const TimeState& t = T();
    // Reads the clock live when there is one, so it moves within a frame; otherwise it stays at
    // the frame's start.
    return (t.clock ? t.clock->Now() : t.frameRealtime) - t.startRealtime;
}
float Time::timeScale() {
    return T().timeScale;
}
void Time::SetTimeScale(float scale) {
    T().timeScale = std::max(0.0f, scale);
}
float Time::fixedDeltaTime() {
    return T().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
    // Keeps the step above zero, so fixed time can advance.
    T().fixedDeltaTime = std::max(1e-5f, seconds);
}
int64_t Time::frameCount() {
    return T().frameCount;
}
bool Time::inFixedTimeStep() {
    return T().inFixedTimeStep;
}

}  // namespace engine
