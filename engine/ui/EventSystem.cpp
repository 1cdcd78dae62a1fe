/*
 * Turns raw pointer events into enter, exit, down, up, click and drag calls on UI objects. Inject
 * is the entry point: it updates the state kept for that pointer id, finds the topmost graphic
 * under the point and passes both to UpdateHover, Press, Move and Release. The state lasts from
 * one event to the next, so a release can be matched with the press before it. A touch's entry
 * goes when the finger lifts, a mouse's stays until Reset.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIModule.h"

namespace engine::ui {
namespace {

// Collects references rather than calling at once, so the component list is not being iterated
// while handlers run.
template <class I>
std::vector<Ref<Component>> HandlersOn(const GameObject& go) {
    std::vector<Ref<Component>> out;
    for (const auto& c : go.components())
        if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled() && !c->IsDestroying())
            out.emplace_back(c.get());
    return out;
}

// The first object from `go` up through its parents that handles I.
template <class I>
GameObject* GetEventHandler(GameObject* go) {
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
        if (!HandlersOn<I>(t->gameObject()).empty()) return &t->gameObject();
    return nullptr;
}

// Calls every handler of I on the object; handlers may disable or destroy others meanwhile.
template <class I, class F>
void Execute(GameObject* go, F&& call) {
    if (!go) return;
    // Each reference is tested again just before its call, because an earlier handler may have
    // destroyed or disabled the component.
    for (const Ref<Component>& ref : HandlersOn<I>(*go))
        if (Component* c = ref.get(); c && c->isActiveAndEnabled() && !c->IsDestroying())
            call(*dynamic_cast<I*>(c));
}

// Calls the nearest object that handles I, not every ancestor that does, and returns it, or null
// if there is none.
template <class I, class F>
GameObject* ExecuteHierarchy(GameObject* go, F&& call) {
    GameObject* target = GetEventHandler<I>(go);
    Execute<I>(target, call);
    return target;
}

std::vector<GameObject*> Chain(GameObject* go) {
    std::vector<GameObject*> chain;
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
        chain.push_back(&t->gameObject());
    return chain;
}

bool Contains(const std::vector<GameObject*>& chain, GameObject* go) {
    return std::find(chain.begin(), chain.end(), go) != chain.end();
}

}  // namespace

EventSystem* EventSystem::current() {
    UIModule* module = Engine::Module<UIModule>();
    return module ? &module->eventSystem() : nullptr;
}

// Lists the hits topmost first. Each canvas is laid out before its elements are collected, and all
// go into one list in drawing order, so reading it from the end meets higher canvases and later
// siblings first.
std::vector<RaycastResult> EventSystem::RaycastAll(const Vector2& point) const {
    std::vector<CanvasElement> elements;
    for (Canvas* canvas : Canvas::RootCanvases()) {
        canvas->UpdateLayout(Screen::width(), Screen::height());
        canvas->CollectElements(elements);
    }
    std::vector<RaycastResult> hits;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        if (it->graphic->raycastTarget && it->blocksRaycasts && it->graphic->Raycast(point))
            hits.push_back({it->graphic, &it->graphic->gameObject()});
    return hits;
}

GameObject* EventSystem::RaycastTop(const Vector2& point) const {
    const auto hits = RaycastAll(point);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

// Answers from the hit stored by the pointer's last event and casts no new ray; an unknown pointer
// is over nothing.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const PointerEventData* data = pointer(pointerId);
    return data && data->pointerCurrentRaycast;
}

const PointerEventData* EventSystem::pointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

void EventSystem::Inject(const PointerEvent& event) {
    PointerEventData& data = pointers_[event.pointerId];
    data.pointerId = event.pointerId;
    data.isTouch = event.isTouch;
    // Must come before the position is overwritten, since the delta is measured from the previous
    // event.
    data.delta = event.position - data.position;
    data.position = event.position;
    GameObject* hit = RaycastTop(event.position);
    data.pointerCurrentRaycast = hit;
    switch (event.type) {
        case PointerEvent::Type::Down:
            // A second Down without an Up first ends the old press as cancelled, so its handlers
            // still get their up and end-drag calls.
            if (data.pressed) Release(data, hit, true);
            // The jump to where the press lands is not movement.
            data.delta = {0, 0};
            UpdateHover(data, hit);
            Press(data, hit);
            break;
        case PointerEvent::Type::Move:
            UpdateHover(data, hit);
            Move(data);
            break;
        case PointerEvent::Type::Up:
        case PointerEvent::Type::Cancel:
            // Applies the last movement before releasing, so a drag that passes the threshold only
            // on this event still begins, and can still cost the press its click.
            Move(data);
            Release(data, hit, event.type == PointerEvent::Type::Cancel);
            // A lifted finger hovers over nothing; the mouse stays where it is.
            UpdateHover(data, event.isTouch ? nullptr : hit);
            // Comes last because it destroys the entry that `data` refers to.
            if (event.isTouch) pointers_.erase(event.pointerId);
            break;
    }
}

// Moving from child A to its sibling B under P calls exit on A and enter on B, while P gets
// neither. Exits run before enters, each from the innermost object outwards.
void EventSystem::UpdateHover(PointerEventData& data, GameObject* hit) {
    GameObject* old = data.pointerEnter.get();
    if (old == hit) return;
    const std::vector<GameObject*> oldChain = Chain(old);
    const std::vector<GameObject*> newChain = Chain(hit);
    data.pointerEnter = hit;
    // Objects above both keep the pointer: only the parts below the common parent change.
    for (GameObject* go : oldChain)
        if (!Contains(newChain, go))
            Execute<IPointerExitHandler>(go,
                                         [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    for (GameObject* go : newChain)
        if (!Contains(oldChain, go))
            Execute<IPointerEnterHandler>(go,
                                          [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

void EventSystem::Press(PointerEventData& data, GameObject* hit) {
    data.pressed = true;
    data.dragging = false;
    data.eligibleForClick = true;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.rawPointerPress = hit;
    GameObject* pressed = ExecuteHierarchy<IPointerDownHandler>(
        hit, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // With no down handler up the hierarchy, the nearest click handler becomes the pressed object,
    // so it can still be clicked.
    if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(hit);
    data.pointerPress = pressed;
    // Looked up separately from the press, so the drag target can be another object, such as a
    // draggable parent around a button.
    data.pointerDrag = GetEventHandler<IDragHandler>(hit);
    // Runs before any movement, so a handler can clear useDragThreshold to make the drag begin on
    // the next move.
    Execute<IInitializePotentialDragHandler>(
        data.pointerDrag.get(),
        [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
}

void EventSystem::Move(PointerEventData& data) {
    GameObject* drag = data.pointerDrag.get();
    if (!data.pressed || !drag) return;
    if (!data.dragging) {
        const float moved = glm::length(data.position - data.pressPosition);
        // With a threshold of 10, a move of 6 pixels from the press point is ignored and one of
        // exactly 10 starts the drag.
        if (data.useDragThreshold && moved < pixelDragThreshold) return;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        data.dragging = true;
    }
    // Dragging something other than what took the press ends that press without a click.
    if (GameObject* press = data.pointerPress.get(); press && press != drag) {
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
    }
    // A release at the last position has no delta, and so sends no extra drag call.
    if (data.delta != Vector2{0, 0})
        Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
}

// Ends a press in the order up, click, end drag. Cancelling suppresses only the click. A click
// also needs the object now under the pointer to lead to the same handler that took the press, so
// sliding off a button before lifting does not click it.
void EventSystem::Release(PointerEventData& data, GameObject* hit, bool cancelled) {
    GameObject* press = data.pointerPress.get();
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    if (!cancelled && press && data.eligibleForClick &&
        GetEventHandler<IPointerClickHandler>(hit) == press)
        Execute<IPointerClickHandler>(press,
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    if (data.dragging)
        Execute<IEndDragHandler>(data.pointerDrag.get(),
                                 [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    // Cleared only after the calls above, whose handlers receive this same data.
    data.pressed = false;
    data.dragging = false;
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pointerDrag = nullptr;
}

GameObject* EventSystem::SimulateTap(const Vector2& point) {
    Inject({PointerEvent::Type::Down, kSimulatedFinger, point, true});
    // Read between the two events, because the Up clears pointerPress and erases the touch entry.
    const PointerEventData* data = pointer(kSimulatedFinger);
    GameObject* pressed = data ? data->pointerPress.get() : nullptr;
    Inject({PointerEvent::Type::Up, kSimulatedFinger, point, true});
    return pressed;
}

// Ends every press as cancelled and every hover with an exit before dropping the entries, so
// objects are not left pressed or highlighted.
void EventSystem::Reset() {
    for (auto& [id, data] : pointers_) {
        if (data.pressed) Release(data, nullptr, true);
        UpdateHover(data, nullptr);
    }
    pointers_.clear();
}

// Returns the object that took the press, or null when nothing did or the UI module is absent.
GameObject* TapAt(const Vector2& screenPoint) {
    EventSystem* events = EventSystem::current();
    if (!events) {
        Log::Error("TapAt needs the UI module, which this engine does not run");
        return nullptr;
    }
    return events->SimulateTap(screenPoint);
}

}  // namespace engine::ui
