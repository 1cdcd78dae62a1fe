#pragma once
// What the event system tells a UI component about one pointer (a finger or the mouse), and
// the interfaces a component implements to hear it. Handlers are looked for from the object
// under the pointer up through its parents; the first object with an active, enabled
// component implementing the interface gets the event (every such component on it).
//
//   class FirePad : public Component, public IPointerDownHandler, public IPointerUpHandler {
//       void OnPointerDown(PointerEventData& e) override { finger_ = e.pointerId; }
//       void OnPointerUp(PointerEventData&) override { finger_ = -1; }
//   };
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine::ui {

struct PointerEventData {
    static constexpr int kMouse = -1;

    int pointerId = kMouse;  // finger id of a touch, kMouse for the mouse
    bool isTouch = false;
    Vector2 position{0};  // screen pixels from the bottom-left corner
    Vector2 delta{0};     // movement since the last event of this pointer
    Vector2 pressPosition{0};
    bool pressed = false;
    bool dragging = false;
    bool eligibleForClick = false;
    // Drag handlers may clear it when the press starts (IInitializePotentialDragHandler) to get
    // every movement instead of waiting for the pointer to move past the drag threshold.
    bool useDragThreshold = true;

    Ref<GameObject> pointerCurrentRaycast;  // the object hit by the last ray cast
    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerDrag;
};

struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
// Up over the object that took the down, without a drag elsewhere in between.
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace engine::ui
