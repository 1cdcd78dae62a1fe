/*
 * Drives a host with random input until a game-time limit, a softlock or a quit request, and
 * counts what happened. Play resets the report and repeats Act, which rolls one action and then
 * lets some frames pass. Game time moves in Frames alone: each frame adds the host's frame time to
 * report_.seconds and lets NoteProgress compare the active scene with the last one seen. Taps and
 * drags that were taken and scene changes write lastProgress_, and NoteProgress measures the
 * softlock from it.
 */
#include "apps/longshot/Monkey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

namespace longshot {
namespace {

constexpr const char* kSticks[] = {"Horizontal", "Vertical", "Mouse X", "Mouse Y"};
constexpr int kDragFinger = 1;

bool TakesPointer(engine::Component* component) {
    return dynamic_cast<engine::ui::IPointerDownHandler*>(component) ||
           dynamic_cast<engine::ui::IPointerClickHandler*>(component);
}

// The UI objects of the screen that is up that would take a press, each once.
std::vector<engine::GameObject*> ControlsOnScreen() {
    // The set only filters duplicates, since one object may carry several handlers. The pick is
    // made from the vector because a set of pointers is ordered by address, which can differ
    // between runs of the same seed.
    std::vector<engine::GameObject*> found;
    std::set<engine::GameObject*> seen;
    for (engine::Component* component : engine::FindObjectsOfType<engine::Component>()) {
        engine::GameObject& object = component->gameObject();
        if (!component->isActiveAndEnabled() || !TakesPointer(component) ||
            !dynamic_cast<engine::ui::RectTransform*>(&object.transform()))
            continue;
        if (seen.insert(&object).second) found.push_back(&object);
    }
    return found;
}

}  // namespace

std::string MonkeyReport::Summary() const {
    char line[512];
    std::snprintf(line, sizeof line,
                  "monkey: %.1f s of game time, %ld taps (%ld taken), %ld keys, %ld stick moves, "
                  "%ld drags, %ld scene changes, %ld error lines, %d softlocks",
                  seconds, taps, tapsTaken, keys, stickMoves, drags, sceneChanges, errorLines,
                  softlock ? 1 : 0);
    std::string text = line;
    if (softlock) text += " (in scene \"" + softlockScene + "\")";
    if (quit) text += "; the game quit";
    return text;
}

// The generator is not reseeded here, so a second call goes on with the random sequence where the
// first stopped. Error lines are counted from everything the capture holds, including lines logged
// before the call.
MonkeyReport Monkey::Play(double seconds) {
    report_ = {};
    limit_ = seconds;
    lastProgress_ = 0;
    engine::Scene& scene = engine::SceneManager::GetActiveScene();
    scene_ = scene.name();
    sceneObject_ = &scene;
    while (!Done()) Act();
    report_.quit = host_.quitRequested();
    for (const engine::LogLine& line : log_.Lines())
        if (line.level == engine::LogLevel::Error) ++report_.errorLines;
    return report_;
}

bool Monkey::Done() const {
    return report_.softlock || report_.seconds >= limit_ || host_.quitRequested();
}

double Monkey::Uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
}

int Monkey::Pick(int count) {
    return std::uniform_int_distribution<int>(0, count - 1)(random_);
}

void Monkey::Act() {
    const int roll = Pick(100);
    if (roll < 35)
        TapPoint();
    else if (roll < 70)
        TapControl();
    else if (roll < 80)
        PressKey();
    else if (roll < 92)
        MoveStick();
    else
        Drag();
    Frames(Uniform(0.05, 0.6));
}

void Monkey::TapPoint() {
    ++report_.taps;
    const engine::Vector2 point(static_cast<float>(Uniform(0, 1)),
                                static_cast<float>(Uniform(0, 1)));
    if (host_.TapAt(point).empty()) {
        ++report_.tapsTaken;
        lastProgress_ = report_.seconds;
    }
}

void Monkey::TapControl() {
    const std::vector<engine::GameObject*> controls = ControlsOnScreen();
    // Leaves before the count below, because TapPoint counts the tap itself.
    if (controls.empty()) return TapPoint();
    ++report_.taps;
    if (host_.Tap(*controls[static_cast<size_t>(Pick(static_cast<int>(controls.size())))])
            .empty()) {
        ++report_.tapsTaken;
        lastProgress_ = report_.seconds;
    }
}

void Monkey::PressKey() {
    ++report_.keys;
    // Adds 1 so that code 0 is never drawn: the result runs from 1 to kKeyCodeCount - 1.
    const auto key = static_cast<engine::KeyCode>(1 + Pick(engine::kKeyCodeCount - 1));
    const std::string name(engine::KeyCodeName(key));
    host_.Key(name, true);
    Frames(Uniform(0.02, 0.5));
    // Sent even when Frames ended early, so the key is not left down.
    host_.Key(name, false);
}

void Monkey::MoveStick() {
    ++report_.stickMoves;
    const std::string name = kSticks[Pick(static_cast<int>(std::size(kSticks)))];
    host_.Axis(name, static_cast<float>(Uniform(-1, 1)));
    Frames(Uniform(0.1, 2.0));
    host_.Axis(name, 0);
}

void Monkey::Drag() {
    ++report_.drags;
    const engine::Vector2 from(static_cast<float>(Uniform(0, 1)),
                               static_cast<float>(Uniform(0, 1)));
    const engine::Vector2 to(static_cast<float>(Uniform(0, 1)), static_cast<float>(Uniform(0, 1)));
    if (host_.Touch(kDragFinger, engine::TouchPhase::Began, from)) lastProgress_ = report_.seconds;
    const double dt = host_.frameTime();
    // A drag of 0.5 s at 1/60 s a frame takes 30 steps, so t goes from 1/30 to 1. A very short
    // drag still takes one step, which also keeps the division by steps valid.
    const long steps = std::max(1L, std::lround(Uniform(0.1, 1.0) / dt));
    for (long i = 1; i <= steps && !Done(); ++i) {
        Frames(dt);
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        host_.Touch(kDragFinger, engine::TouchPhase::Moved, from + (to - from) * t);
    }
    Frames(dt);
    host_.Touch(kDragFinger, engine::TouchPhase::Ended, to);
}

void Monkey::Frames(double seconds) {
    const double dt = host_.frameTime();
    // At least one frame, however short the time asked for, so that Play's clock moves on and its
    // loop can end.
    const long frames = std::max(1L, std::lround(seconds / dt));
    for (long i = 0; i < frames && !Done(); ++i) {
        host_.Frame();
        report_.seconds += dt;
        NoteProgress();
    }
}

void Monkey::NoteProgress() {
    engine::Scene& scene = engine::SceneManager::GetActiveScene();
    // The address catches a reload of the same scene, the name a different scene that landed at
    // the same address. The pointer is only compared, since the old scene may be gone.
    if (&scene != sceneObject_ || scene.name() != scene_) {
        ++report_.sceneChanges;
        sceneObject_ = &scene;
        scene_ = scene.name();
        lastProgress_ = report_.seconds;
    }
    if (report_.seconds - lastProgress_ >= kSoftlockSeconds) {
        report_.softlock = true;
        report_.softlockScene = scene_;
    }
}

}  // namespace longshot
