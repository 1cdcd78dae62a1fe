/*
 * Turns pointer events, the control's own flag and the canvas groups above it into one state, and
 * tints the target graphic to match. The handlers only update two pointer flags and call
 * ApplyState, which does nothing while the state is unchanged. Update makes the same call to catch
 * changes that raise no event. Styles from scene data are spread over the control, its graphic and
 * its labels.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFields.h"

namespace engine::ui {

void ColorBlock::Describe(FieldTable<ColorBlock>& t) {
    t.Field("normalColor", &ColorBlock::normalColor)
        .Field("highlightedColor", &ColorBlock::highlightedColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("disabledColor", &ColorBlock::disabledColor)
        .Field("colorMultiplier", &ColorBlock::colorMultiplier)
        .Field("fadeDuration", &ColorBlock::fadeDuration);
}

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    // Starts at this object itself. Disabled groups have no say; a blocking group wins even if it
    // ignores its parents, because that flag is tested second.
    for (const Transform* t = &transform(); t; t = t->parent()) {
        for (const CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) return true;
        }
    }
    return true;
}

// The order is the priority. A press that slides off shows Normal and turns Pressed again when the
// pointer comes back, since pointerDown_ lasts until the release.
Selectable::State Selectable::currentState() const {
    if (!IsInteractable()) return State::Disabled;
    if (pointerDown_ && pointerInside_) return State::Pressed;
    if (pointerInside_) return State::Highlighted;
    return State::Normal;
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    // No fade here: the control appears in its proper tint at once.
    ApplyState(true);
}

void Selectable::OnDisable() {
    pointerDown_ = false;
    pointerInside_ = false;
    // Makes the next OnEnable apply its tint even if the state is the same as before; the graphic
    // has been set back to white by then.
    shownOnce_ = false;
    if (Graphic* g = targetGraphic.get(); g && transition == Transition::ColorTint)
        g->CrossFadeColor(Color::White(), 0);
}

// The interactable flags can change from anywhere; the state is checked once a frame.
void Selectable::Update() {
    ApplyState(false);
}

void Selectable::ApplyState(bool instant) {
    const State state = currentState();
    if (shownOnce_ && state == shown_) return;
    // Recorded before the graphic is looked at, so a graphic or colours assigned later show their
    // tint from the next state change.
    shown_ = state;
    shownOnce_ = true;
    Graphic* g = targetGraphic.get();
    if (!g || transition != Transition::ColorTint) return;
    const Color c = state == State::Disabled      ? colors.disabledColor
                    : state == State::Pressed     ? colors.pressedColor
                    : state == State::Highlighted ? colors.highlightedColor
                                                  : colors.normalColor;
    // The multiplier also scales alpha: 2 turns the default disabled alpha of 0.5 into 1.
    const float m = colors.colorMultiplier;
    g->CrossFadeColor({c.r * m, c.g * m, c.b * m, c.a * m}, instant ? 0 : colors.fadeDuration);
}

void Selectable::OnPointerDown(PointerEventData&) {
    pointerDown_ = true;
    ApplyState(false);
}

void Selectable::OnPointerUp(PointerEventData&) {
    pointerDown_ = false;
    ApplyState(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    ApplyState(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    ApplyState(false);
}

// The control's own fields, then its graphic's look ("image") and its labels' ("text").
void Selectable::ApplyStyle(const Json& fields, LoadContext& ctx) {
    ApplyStyleFields(*this, fields, ctx);
    // The field path is extended for the nested parts, so messages can name them, and is put back
    // at the end.
    const std::string outer = ctx.field;
    if (auto it = fields.find("image"); it != fields.end()) {
        // Awake may not have filled in targetGraphic yet, so the graphic on this object is looked
        // up directly.
        Graphic* graphic = targetGraphic ? targetGraphic.get() : GetComponent<Graphic>();
        ctx.field = outer + ".image";
        // A graphic that names its own style keeps it; the labels below follow the same rule.
        if (graphic && graphic->style().empty()) graphic->ApplyStyleFields(*graphic, *it, ctx);
    }
    if (auto it = fields.find("text"); it != fields.end()) {
        ctx.field = outer + ".text";
        for (Text* label : gameObject().GetComponentsInChildren<Text>(true))
            if (label->style().empty()) label->ApplyStyleFields(*label, *it, ctx);
    }
    ctx.field = outer;
}

LONGSHOT_REGISTER_TYPE(Selectable) {
    type.Base<Component>();
    type.Field("style", StyleField<Selectable>());
    type.Field("interactable", &Selectable::interactable);
    StyledField(type, "transition", &Selectable::transition);
    StyledField(type, "colors", &Selectable::colors, true);
    type.Field("targetGraphic", &Selectable::targetGraphic);
}

}  // namespace engine::ui
