/*
 * Holds the screen's size, safe area and sleep timeout in one static object, which the setters
 * overwrite as given and the getters read back.
 */
#include "engine/platform/Screen.h"

namespace engine {
namespace {

struct ScreenState {
    // A headless run has no window to report a size; this keeps layout maths finite.
    int width = 1280;
    int height = 720;
    std::optional<Rect> safeArea;
    int sleepTimeout = SleepTimeout::SystemSetting;
};

ScreenState& State() {
    static ScreenState state;
    return state;
}

}  // namespace

int Screen::width() {
    return State().width;
}

int Screen::height() {
    return State().height;
}

Rect Screen::safeArea() {
    const ScreenState& state = State();
    // Worked out on each call, so with no area set the result follows later SetSize calls: after
    // SetSize(1920, 1080) it is {0, 0, 1920, 1080}.
    return state.safeArea.value_or(
        Rect{0, 0, static_cast<float>(state.width), static_cast<float>(state.height)});
}

int Screen::sleepTimeout() {
    return State().sleepTimeout;
}

void Screen::SetSleepTimeout(int timeout) {
    State().sleepTimeout = timeout;
}

void Screen::SetSize(int width, int height) {
    State().width = width;
    State().height = height;
}

void Screen::SetSafeArea(std::optional<Rect> area) {
    State().safeArea = area;
}

}  // namespace engine
