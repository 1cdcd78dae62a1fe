/*
 * Turns SDL events and injected input into the keys, mouse, touches and axes that hold for one
 * frame. Arriving events are only queued; PollEvents then applies them in order to the device
 * state, derives from it the view the game may see, and last eases the axes from that view. Mouse
 * and touch can each stand in for the other, with flags that keep one from echoing back into the
 * other. Touch events that would hide a landing or a lift from the game are put off to the next
 * frame. While an InputCapture is active the device state keeps updating, but the game's view goes
 * idle.
 */
#include "engine/input/InputModule.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputCapture.h"
#include "engine/input/SdlKeys.h"
#include "engine/platform/Screen.h"

namespace engine {
namespace {

// Drawable pixels per window point: mouse events come in points, the screen size in pixels.
float PixelScale(Uint32 windowId) {
    // A window 800 points wide on a 1600 pixel screen gives 2. An unknown window or a zero width
    // gives 1, which also avoids a division by zero.
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    int width = 0, height = 0;
    if (window) SDL_GetWindowSize(window, &width, &height);
    return width > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(width) : 1.0f;
}

Vector2 ScreenPoint(Uint32 windowId, int x, int y) {
    // SDL counts y down from the top and the engine counts up from the bottom: at scale 1 and
    // height 1080, y 0 becomes 1079 and y 1079 becomes 0.
    const float scale = PixelScale(windowId);
    return {static_cast<float>(x) * scale,
            static_cast<float>(Screen::height()) - 1 - static_cast<float>(y) * scale};
}

bool IsFinal(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

}  // namespace

InputModule::InputModule() {
    using enum KeyCode;
    // The first key pair of an axis pulls it towards -1 and the second towards 1.
    axes_ = {
        {"Horizontal", AxisSource::Keys, {LeftArrow, A}, {RightArrow, D}},
        {"Vertical", AxisSource::Keys, {DownArrow, S}, {UpArrow, W}},
        {"Mouse X", AxisSource::MouseX},
        {"Mouse Y", AxisSource::MouseY},
    };
}

// ---- arriving events --------------------------------------------------------------------------

void InputModule::HandleSdlEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (event.key.repeat) return;
            if (const KeyCode key = KeyFromSdl(event.key.keysym.sym); key != KeyCode::None)
                Queue(KeyEvent{key, event.type == SDL_KEYDOWN});
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL's mouse copies of touches: fingers arrive as touches.
            if (event.button.which == SDL_TOUCH_MOUSEID) return;
            // The move is queued ahead of the button, so the press, and any touch made from it,
            // lands at the click point. Its zero delta keeps a jump to that point out of the mouse
            // axes.
            Queue(MouseMoveEvent{ScreenPoint(event.button.windowID, event.button.x, event.button.y),
                                 Vector2{0, 0}});
            if (const KeyCode key = MouseButtonFromSdl(event.button.button); key != KeyCode::None)
                Queue(KeyEvent{key, event.type == SDL_MOUSEBUTTONDOWN});
            return;
        }
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) return;
            const float scale = PixelScale(event.motion.windowID);
            // The relative motion stays valid while the cursor is locked.
            const Vector2 delta{static_cast<float>(event.motion.xrel) * scale,
                                -static_cast<float>(event.motion.yrel) * scale};
            Queue(MouseMoveEvent{ScreenPoint(event.motion.windowID, event.motion.x, event.motion.y),
                                 delta});
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            QueueSdlTouch(event);
            return;
        case SDL_WINDOWEVENT:
            // Keys let go while another window has the focus would otherwise stay held.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Queue(FocusLostEvent{});
            return;
        default:
            return;
    }
}

void InputModule::QueueSdlTouch(const SDL_Event& event) {
    const SDL_TouchFingerEvent& finger = event.tfinger;
    if (finger.touchId == SDL_MOUSE_TOUCHID) return;  // SDL's touch copies of the mouse
    touchDeviceSeen_ = true;
    // SDL finger ids are told apart together with their device, so the pair is the key.
    const std::pair<int64_t, int64_t> key{finger.touchId, finger.fingerId};
    // SDL gives finger positions as 0..1 of the window from the top, so y 0.25 on a height of 1000
    // becomes 750 from the bottom.
    const Vector2 position{finger.x * static_cast<float>(Screen::width()),
                           (1 - finger.y) * static_cast<float>(Screen::height())};
    auto known = sdlFingers_.find(key);
    if (event.type == SDL_FINGERDOWN && known == sdlFingers_.end()) {
        const int id = FreeFingerId();
        sdlFingers_.emplace(key, id);
        Queue(TouchEvent{id, TouchPhase::Began, position});
        return;
    }
    // A move or lift of a finger that is not tracked is dropped, as happens after a focus loss has
    // cleared the table. A repeated down of a tracked finger goes on below as a move.
    if (known == sdlFingers_.end()) return;
    const bool lifted = event.type == SDL_FINGERUP;
    Queue(TouchEvent{known->second, lifted ? TouchPhase::Ended : TouchPhase::Moved, position});
    if (lifted) sdlFingers_.erase(known);
}

// Returns the smallest number not in use, so with 0 and 2 taken it gives 1. The queue has to be
// searched as well: a finger that landed and lifted since the last frame has already left
// sdlFingers_, yet its events still wait there under its number.
int InputModule::FreeFingerId() const {
    std::set<int> used;
    // A touch in its last frame is gone before the next frame applies anything.
    for (const Touch& t : touches_)
        if (!IsFinal(t.phase)) used.insert(t.fingerId);
    for (const auto& [key, id] : sdlFingers_) used.insert(id);
    for (const Event& e : queue_)
        if (const auto* t = std::get_if<TouchEvent>(&e)) used.insert(t->fingerId);
    int id = 0;
    while (used.contains(id)) ++id;
    return id;
}

void InputModule::InjectKey(KeyCode key, bool down) {
    // The key later serves as a bit index in ApplyKey, so codes that IsKey rejects are stopped
    // here.
    if (IsKey(key)) Queue(KeyEvent{key, down});
}

void InputModule::InjectMouseButton(int button, bool down) {
    InjectKey(MouseButtonKey(button), down);
}

void InputModule::InjectMouseMove(const Vector2& position) {
    // With no delta given, ApplyMouseMove works out the motion from the previous position.
    Queue(MouseMoveEvent{position, std::nullopt});
}

void InputModule::InjectTouch(int fingerId, TouchPhase phase, const Vector2& position) {
    // Set at once, not when the event is applied. From then on a press of Mouse0 no longer starts
    // a touch of its own.
    touchDeviceSeen_ = true;
    Queue(TouchEvent{fingerId, phase, position});
}

void InputModule::SetVirtualAxis(const std::string& name, float value) {
    // The value stays in force until another event for the same name replaces it.
    Queue(VirtualAxisEvent{name, value});
}

// ---- the frame --------------------------------------------------------------------------------

void InputModule::PollEvents() {
    // The order matters: last frame's edges and finished touches go first, then events are
    // applied, then the game's view is built, and the axes come last because they read that view.
    BeginFrame();
    std::vector<Event> events;
    // Swapping leaves the queue empty and lets the loop walk a list of its own, so an event queued
    // meanwhile cannot disturb it.
    events.swap(queue_);
    for (const Event& event : events) Apply(event);
    // What waits goes before anything that arrives until the next frame.
    deferred_.insert(deferred_.end(), std::make_move_iterator(queue_.begin()),
                     std::make_move_iterator(queue_.end()));
    queue_ = std::move(deferred_);
    deferred_.clear();
    // Cleared so that the put-off events are tried afresh next frame; a finger left in here would
    // wait forever.
    waitingFingers_.clear();
    UpdateGameView();
    // Unscaled time keeps the axes easing while the game's time scale is 0. Without a running
    // engine the step is 0 and key axes do not ease.
    UpdateAxes(Engine::HasCurrent() ? Time::unscaledDeltaTime() : 0);
}

void InputModule::BeginFrame() {
    down_.reset();
    up_.reset();
    mouseDelta_ = {0, 0};
    // An ended or cancelled touch has been visible for one full frame by now. The others start as
    // Stationary until an event says otherwise.
    std::erase_if(touches_, [](const Touch& t) { return IsFinal(t.phase); });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
}

void InputModule::Apply(const Event& event) {
    if (const auto* key = std::get_if<KeyEvent>(&event)) {
        ApplyKey(key->key, key->down);
    } else if (const auto* move = std::get_if<MouseMoveEvent>(&event)) {
        ApplyMouseMove(*move);
    } else if (const auto* touch = std::get_if<TouchEvent>(&event)) {
        ApplyOrDefer(*touch);
    } else if (std::holds_alternative<FocusLostEvent>(event)) {
        ReleaseEverything();
    } else if (const auto* axis = std::get_if<VirtualAxisEvent>(&event)) {
        virtualAxes_[axis->name] = axis->value;
    }
}

void InputModule::ApplyKey(KeyCode key, bool down) {
    const auto bit = static_cast<size_t>(key);
    // A report that changes nothing makes no edge. A key pressed and let go within one frame sets
    // both its down and up bits, so the tap is still seen although held_ ends false.
    if (held_[bit] == down) return;
    held_[bit] = down;
    (down ? down_ : up_).set(bit);
    if (key != KeyCode::Mouse0) return;
    // The mouse plays finger 0 only until a touch device is seen. The release below checks
    // mouseTouch_ instead, so a touch begun by the mouse still ends if a real finger turned up in
    // between.
    if (down && !touchDeviceSeen_) {
        mouseTouch_ = true;
        ApplyOrDefer(TouchEvent{0, TouchPhase::Began, mousePosition_, true});
    } else if (!down && mouseTouch_) {
        mouseTouch_ = false;
        ApplyOrDefer(TouchEvent{0, TouchPhase::Ended, mousePosition_, true});
    }
}

void InputModule::ApplyMouseMove(const MouseMoveEvent& move) {
    // Motion adds up over the frame's moves. Without a delta, going from (100, 50) to (110, 45)
    // adds (10, -5).
    mouseDelta_ += move.delta.value_or(move.position - mousePosition_);
    mousePosition_ = move.position;
    if (mouseTouch_) ApplyOrDefer(TouchEvent{0, TouchPhase::Moved, mousePosition_, true});
}

void InputModule::ApplyOrDefer(const TouchEvent& touch) {
    // Once one event of a finger waits, its later ones this frame wait too, which keeps them in
    // order. Began, Ended, Began in one frame plays out over three: the landing, then the lift,
    // then the new landing.
    const TouchChange change =
        waitingFingers_.contains(touch.fingerId) ? TouchChange::Waits : ApplyTouch(touch);
    if (change == TouchChange::Waits) {
        waitingFingers_.insert(touch.fingerId);
        deferred_.push_back(touch);
        return;
    }
    // Touches made from the mouse are not turned back into mouse input.
    if (!touch.fromMouse) SimulateMouse(touch.fingerId, change, touch.position);
}

InputModule::TouchChange InputModule::ApplyTouch(const TouchEvent& event) {
    auto it = std::ranges::find(touches_, event.fingerId, &Touch::fingerId);
    if (it == touches_.end()) {
        // A finger that is not down cannot move or lift.
        if (event.phase != TouchPhase::Began) return TouchChange::None;
        touches_.push_back({event.fingerId, event.position, {0, 0}, TouchPhase::Began});
        return TouchChange::Landed;
    }
    Touch& touch = *it;
    // One touch per finger a frame: a finger that lifted this frame lands again in the next.
    if (IsFinal(touch.phase)) return TouchChange::Waits;
    // A lift in the landing frame would overwrite Began, so it waits a frame and the game sees
    // both.
    if (touch.phase == TouchPhase::Began && IsFinal(event.phase)) return TouchChange::Waits;
    // Adds up over the frame: moves from 10 to 13 to 18 leave a delta of 8. A lift's own last step
    // counts as well.
    touch.deltaPosition += event.position - touch.position;
    touch.position = event.position;
    switch (event.phase) {
        case TouchPhase::Stationary:
            return TouchChange::None;
        case TouchPhase::Ended:
            touch.phase = TouchPhase::Ended;
            return TouchChange::Lifted;
        case TouchPhase::Canceled:
            touch.phase = TouchPhase::Canceled;
            return TouchChange::Cancelled;
        case TouchPhase::Began:
        case TouchPhase::Moved:
            // A move in the landing frame keeps Began, so the landing is not missed.
            if (touch.phase != TouchPhase::Began) touch.phase = TouchPhase::Moved;
            return TouchChange::Moved;
    }
    return TouchChange::None;
}

void InputModule::SimulateMouse(int fingerId, TouchChange change, const Vector2& position) {
    // The first finger to land drives the mouse, and others are ignored until it lifts. The
    // setting is checked at landing alone, so a finger already driving the mouse still releases
    // the button.
    if (change == TouchChange::Landed && !mouseFinger_ && simulateMouseWithTouches_) {
        mouseFinger_ = fingerId;
        // The pointer jumps to the finger before the button goes down, and the zero delta keeps
        // the jump from reading as mouse motion.
        ApplyMouseMove({position, Vector2{0, 0}});
        ApplyKey(KeyCode::Mouse0, true);
        return;
    }
    if (mouseFinger_ != fingerId) return;
    // Moved before the release, so the button goes up where the finger lifted.
    ApplyMouseMove({position, std::nullopt});
    if (change == TouchChange::Lifted || change == TouchChange::Cancelled) {
        mouseFinger_.reset();
        ApplyKey(KeyCode::Mouse0, false);
    }
}

void InputModule::ReleaseEverything() {
    // Works on a copy because ApplyOrDefer changes touches_. The touch played by the mouse is
    // skipped here, since releasing Mouse0 below ends it.
    const std::vector<Touch> active = touches_;
    for (const Touch& t : active)
        if (!IsFinal(t.phase) && !(mouseTouch_ && t.fingerId == 0))
            ApplyOrDefer(TouchEvent{t.fingerId, TouchPhase::Canceled, t.position});
    // Later moves and lifts of these fingers are then ignored until they land again.
    sdlFingers_.clear();
    // Going through ApplyKey gives each held key its up edge, as if it had been let go.
    for (int i = 0; i < kKeyCodeCount; ++i)
        if (held_[static_cast<size_t>(i)]) ApplyKey(static_cast<KeyCode>(i), false);
}

// ---- what the game sees ------------------------------------------------------------------------

void InputModule::UpdateGameView() {
    // Compared with captured_ from the previous frame, so this is true for just the first frame of
    // a capture.
    const bool captureStarts = InputCapture::active() && !captured_;
    captured_ = InputCapture::active();
    if (captured_) {
        // What the game saw held goes up once; then it sees nothing until the capture ends.
        gameUp_ = captureStarts ? gameHeld_ : KeySet{};
        gameHeld_.reset();
        gameDown_.reset();
        // Gathers the keys down at any frame's end during the capture, to be masked once it is
        // over.
        hiddenKeys_ |= held_;
    } else {
        // The masks use hiddenKeys_ before it is trimmed below. A key held past the end of the
        // capture therefore shows the game neither its hold nor its release.
        gameHeld_ = held_ & ~hiddenKeys_;
        gameDown_ = down_ & ~hiddenKeys_;
        gameUp_ = up_ & ~hiddenKeys_;
        // A hidden key let go this frame is seen again from its next press.
        hiddenKeys_ &= held_;
    }
    UpdateGameTouches();
}

void InputModule::UpdateGameTouches() {
    if (captured_) {
        // gameTouches_ still holds the previous frame's view. Touches that were live there are
        // shown once as Canceled, and the next captured frame removes them.
        std::erase_if(gameTouches_, [](const Touch& t) { return IsFinal(t.phase); });
        for (Touch& t : gameTouches_) {
            t.phase = TouchPhase::Canceled;
            t.deltaPosition = {0, 0};
        }
        for (const Touch& t : touches_) hiddenFingers_.insert(t.fingerId);
        return;
    }
    // Filtered before hiddenFingers_ is trimmed, so the lift of a hidden finger stays hidden too.
    gameTouches_.clear();
    for (const Touch& t : touches_)
        if (!hiddenFingers_.contains(t.fingerId)) gameTouches_.push_back(t);
    // A hidden finger that lifts this frame frees its number for the game's next touch.
    std::erase_if(hiddenFingers_, [this](int id) {
        const auto it = std::ranges::find(touches_, id, &Touch::fingerId);
        return it == touches_.end() || IsFinal(it->phase);
    });
}

// ---- axes -------------------------------------------------------------------------------------

void InputModule::UpdateAxes(float dt) {
    for (AxisState& axis : axes_) UpdateAxis(axis, dt);
}

void InputModule::UpdateAxis(AxisState& axis, float dt) const {
    if (captured_) {
        // Zeroing the eased value as well makes key axes start from 0 after the capture instead of
        // resuming where they were.
        axis.raw = axis.value = 0;
        return;
    }
    switch (axis.source) {
        case AxisSource::MouseX:
            // Mouse axes are taken straight from this frame's motion, with no easing, so value and
            // raw agree.
            axis.raw = axis.value = mouseDelta_.x * kMouseAxisPerPixel;
            return;
        case AxisSource::MouseY:
            axis.raw = axis.value = mouseDelta_.y * kMouseAxisPerPixel;
            return;
        case AxisSource::Keys:
            break;
    }
    const auto any = [this](const std::array<KeyCode, 2>& keys) {
        // Asks for the game's view of the key, so keys hidden by a capture do not steer.
        return std::ranges::any_of(keys, [this](KeyCode k) { return GameKey(k); });
    };
    // Opposite keys held together cancel out: 1 - 1 is 0, and the value then eases back to rest.
    axis.raw = static_cast<float>(any(axis.positive)) - static_cast<float>(any(axis.negative));
    // Pressing the opposite way starts from 0 instead of travelling back through it.
    if (axis.raw * axis.value < 0) axis.value = 0;
    // One rate applies while a direction is pressed and another on the way back to 0. MoveTowards
    // stops at the target, so a long frame does not overshoot.
    const float rate = axis.raw != 0 ? kKeySensitivity : kKeyGravity;
    axis.value = math::MoveTowards(axis.value, axis.raw, rate * dt);
}

const InputModule::AxisState* InputModule::FindAxis(std::string_view name) const {
    auto it = std::ranges::find(axes_, name, &AxisState::name);
    return it == axes_.end() ? nullptr : &*it;
}

float InputModule::Axis(std::string_view name, bool raw) const {
    const AxisState* axis = FindAxis(name);
    const auto extra = virtualAxes_.find(name);
    if (!axis && extra == virtualAxes_.end()) {
        // emplace reports an insertion for a new name alone, so an unknown axis read each frame is
        // logged once.
        if (unknownAxes_.emplace(name).second)
            Log::Error("Input axis \"" + std::string(name) + "\" is not set up");
        return 0;
    }
    if (captured_) return 0;
    float value = axis ? (raw ? axis->raw : axis->value) : 0;
    // A virtual axis adds to the keys of the same name: a held key at 1 and a virtual 0.5 make
    // 1.5, cut to 1 below. Mouse axes and names that exist only as virtual axes are not clamped.
    if (extra != virtualAxes_.end()) value += extra->second;
    if (axis && axis->source == AxisSource::Keys) value = std::clamp(value, -1.0f, 1.0f);
    return value;
}

}  // namespace engine
