#pragma once
// Sends pointer events to the UI. The input layer (or a script) injects what fingers and the
// mouse do; the event system casts each position against the raycast-target graphics of the
// enabled canvases, topmost first (the highest sorting order, then the last drawn), and calls
// the handler interfaces of PointerEventData.h on what it hits: enter/exit as a pointer moves
// over objects, down, up, click (up over the object that took the down), and begin/drag/end
// for a pointer held down and moved past `pixelDragThreshold`.
//
// Whether a touch should also count as the mouse for Input is the input layer's business; the
// event system takes each pointer as it is injected (`isTouch` tells game handlers which).
#include <map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/PointerEventData.h"

namespace engine::ui {

class Graphic;

struct PointerEvent {
    enum class Type { Down, Move, Up, Cancel };
    Type type = Type::Down;
    int pointerId = PointerEventData::kMouse;
    Vector2 position{0};  // screen pixels from the bottom-left corner
    bool isTouch = false;
};

struct RaycastResult {
    Graphic* graphic = nullptr;
    GameObject* gameObject = nullptr;
};

class EventSystem {
public:
    // The pointer id SimulateTap presses with; no real finger uses it.
    static constexpr int kSimulatedFinger = 1000;

    // The event system of the running engine's UI module, or null.
    static EventSystem* current();

    float pixelDragThreshold = 10;

    // Handles one pointer event at once.
    void Inject(const PointerEvent& event);
    // A quick finger tap: down, then up at the same point. Returns the object that took the
    // press (the down or click handler), or null when the point hit nothing that handles it.
    GameObject* SimulateTap(const Vector2& screenPoint);

    // Raycast targets under the point, topmost first.
    std::vector<RaycastResult> RaycastAll(const Vector2& screenPoint) const;
    GameObject* RaycastTop(const Vector2& screenPoint) const;
    // Whether the pointer is over a raycast target (game code ignores such touches).
    bool IsPointerOverGameObject(int pointerId = PointerEventData::kMouse) const;
    const PointerEventData* pointer(int pointerId) const;
    // Forgets every pointer, ending presses and drags and sending exits.
    void Reset();

private:
    void Press(PointerEventData& data, GameObject* hit);
    void Move(PointerEventData& data);
    void Release(PointerEventData& data, GameObject* hit, bool cancelled);
    void UpdateHover(PointerEventData& data, GameObject* hit);

    std::map<int, PointerEventData> pointers_;
};

// The script runner's tap: EventSystem::current()->SimulateTap(screenPoint), or null (logged)
// when no UI module runs. Pair it with ScreenCenterOf (RectTransformUtility.h) to tap an object.
GameObject* TapAt(const Vector2& screenPoint);

}  // namespace engine::ui
