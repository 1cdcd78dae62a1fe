#pragma once
// The base of the controls (Button, Slider, Toggle): whether it can be used, and the tint of
// its target graphic for each state, faded in real time so it works while the game is paused.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Stylable.h"

namespace engine::ui {

class Graphic;

struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
    static void Describe(FieldTable<ColorBlock>& t);
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public Stylable {
public:
    enum class Transition { None, ColorTint };
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;  // the graphic on this object when not set

    // Its own flag and every canvas group above it.
    bool IsInteractable() const;
    State currentState() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

protected:
    void ApplyStyle(const Json& fields, LoadContext& ctx) override;
    bool isPointerDown() const { return pointerDown_; }

private:
    void ApplyState(bool instant);

    bool pointerDown_ = false;
    bool pointerInside_ = false;
    State shown_ = State::Normal;
    bool shownOnce_ = false;
};

}  // namespace engine::ui
