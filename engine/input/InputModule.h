#pragma once
// Keys, mouse buttons, the mouse position, named axes and touches, as the frame sees them.
//
// Events arrive between frames -- from SDL through HandleSdlEvent (the window forwards what it
// polls) or from the Inject calls of headless runs and tests -- and are applied together at
// FrameStep::Input, so a key pressed between two frames reads as pressed for the whole next
// frame. Its phase follows the window's, so a frame sees the events polled at its own start:
//   auto& input = engine.AddModule<InputModule>();
//   window.AddEventHandler([&input](const SDL_Event& e) { input.HandleSdlEvent(e); });
//
// Positions are screen pixels from the bottom-left corner, as the UI and cameras take them.
// Until a touch device (or an injected touch) has sent a touch, the left mouse button acts as
// finger 0, so code written for touches runs with a mouse; a pointer router that reads both
// should take touches first and the mouse only when there are none. The other way round, with
// `simulateMouseWithTouches` on, the first real finger also drives mouse button 0.
//
// Two views of the same frame: Key, KeyDown, KeyUp, anyKey, anyKeyDown and touches are the
// input as it is (the UI routes pointers from them); the Game* reads, gameTouches and Axis are
// what game code sees through Input, less what an InputCapture holds (InputCapture.h).
#include <array>
#include <bitset>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

union SDL_Event;

namespace engine {

class InputModule final : public EngineModule {
public:
    static constexpr ModulePhase kPhase = ModulePhase::Input;
    // "Mouse X"/"Mouse Y" per pixel of motion; "Horizontal"/"Vertical" move towards a pressed
    // key's value at kKeySensitivity per second and back to 0 at kKeyGravity per second.
    static constexpr float kMouseAxisPerPixel = 0.1f;
    static constexpr float kKeySensitivity = 3;
    static constexpr float kKeyGravity = 3;

    InputModule();

    void PollEvents() override;

    void HandleSdlEvent(const SDL_Event& event);

    void InjectKey(KeyCode key, bool down);  // Mouse0..Mouse6 press the mouse buttons
    void InjectMouseButton(int button, bool down);
    void InjectMouseMove(const Vector2& position);
    void InjectTouch(int fingerId, TouchPhase phase, const Vector2& position);
    // Added to the axis of that name (a new name makes a new axis); 0 takes it away.
    void SetVirtualAxis(const std::string& name, float value);

    bool Key(KeyCode key) const { return Held(key); }
    bool KeyDown(KeyCode key) const { return Bit(down_, key); }
    bool KeyUp(KeyCode key) const { return Bit(up_, key); }
    bool anyKey() const { return held_.any(); }
    bool anyKeyDown() const { return down_.any(); }
    Vector2 mousePosition() const { return mousePosition_; }
    const std::vector<Touch>& touches() const { return touches_; }

    bool GameKey(KeyCode key) const { return Bit(gameHeld_, key); }
    bool GameKeyDown(KeyCode key) const { return Bit(gameDown_, key); }
    bool GameKeyUp(KeyCode key) const { return Bit(gameUp_, key); }
    bool anyGameKey() const { return gameHeld_.any(); }
    bool anyGameKeyDown() const { return gameDown_.any(); }
    const std::vector<Touch>& gameTouches() const { return gameTouches_; }
    // The game's view of an axis; 0, logged once per name, for an axis that is not set up.
    float Axis(std::string_view name, bool raw) const;
    bool simulateMouseWithTouches() const { return simulateMouseWithTouches_; }
    void SetSimulateMouseWithTouches(bool simulate) { simulateMouseWithTouches_ = simulate; }

private:
    struct KeyEvent {
        KeyCode key;
        bool down;
    };
    struct MouseMoveEvent {
        Vector2 position;
        std::optional<Vector2> delta;  // nothing: the distance from the last position
    };
    struct TouchEvent {
        int fingerId;
        TouchPhase phase;
        Vector2 position;
        bool fromMouse = false;
    };
    struct FocusLostEvent {};
    struct VirtualAxisEvent {
        std::string name;
        float value;
    };
    using Event =
        std::variant<KeyEvent, MouseMoveEvent, TouchEvent, FocusLostEvent, VirtualAxisEvent>;

    // What one touch event did to its finger.
    enum class TouchChange { None, Landed, Moved, Lifted, Cancelled, Waits };

    enum class AxisSource { Keys, MouseX, MouseY };
    struct AxisState {
        std::string name;
        AxisSource source;
        std::array<KeyCode, 2> negative{};
        std::array<KeyCode, 2> positive{};
        float raw = 0;
        float value = 0;
    };

    using KeySet = std::bitset<kKeyCodeCount>;
    static bool IsKey(KeyCode key) {
        return static_cast<int>(key) > 0 && static_cast<int>(key) < kKeyCodeCount;
    }
    static bool Bit(const KeySet& set, KeyCode key) {
        return IsKey(key) && set[static_cast<size_t>(key)];
    }
    bool Held(KeyCode key) const { return Bit(held_, key); }

    void Queue(Event event) { queue_.push_back(std::move(event)); }
    void QueueSdlTouch(const SDL_Event& event);
    int FreeFingerId() const;

    void BeginFrame();
    void Apply(const Event& event);
    void ApplyKey(KeyCode key, bool down);
    void ApplyMouseMove(const MouseMoveEvent& move);
    // A touch that cannot change yet (it landed this frame, or an earlier change of its finger
    // waits) waits for the next frame, so no Began or Ended goes unseen.
    void ApplyOrDefer(const TouchEvent& touch);
    TouchChange ApplyTouch(const TouchEvent& touch);
    void SimulateMouse(int fingerId, TouchChange change, const Vector2& position);
    void ReleaseEverything();
    void UpdateGameView();
    void UpdateGameTouches();
    void UpdateAxes(float dt);
    void UpdateAxis(AxisState& axis, float dt) const;
    const AxisState* FindAxis(std::string_view name) const;

    std::vector<Event> queue_;
    std::vector<Event> deferred_;  // applied at the next frame
    std::set<int> waitingFingers_;
    KeySet held_, down_, up_;
    Vector2 mousePosition_{0, 0};
    Vector2 mouseDelta_{0, 0};
    std::vector<Touch> touches_;
    // The game's view: keys and fingers held while a capture was, hidden until let go.
    bool captured_ = false;
    KeySet gameHeld_, gameDown_, gameUp_, hiddenKeys_;
    std::vector<Touch> gameTouches_;
    std::set<int> hiddenFingers_;
    std::map<std::pair<int64_t, int64_t>, int> sdlFingers_;  // (device, finger) -> finger id
    bool touchDeviceSeen_ = false;
    bool mouseTouch_ = false;  // the mouse is down as finger 0
    bool simulateMouseWithTouches_ = true;
    std::optional<int> mouseFinger_;  // the real finger driving the mouse
    std::vector<AxisState> axes_;
    std::map<std::string, float, std::less<>> virtualAxes_;
    mutable std::set<std::string, std::less<>> unknownAxes_;
};

}  // namespace engine
