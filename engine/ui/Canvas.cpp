/*
 * Keeps a list of the enabled canvases, fits each root rectangle to the screen and flattens its
 * object tree into a list of graphics. The event system takes the canvases from RootCanvases,
 * bottom first, and runs UpdateLayout and then CollectElements on each, so hits are tested against
 * the current layout. Read backwards, the collected list gives the topmost graphic first.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

std::vector<Canvas*>& Enabled() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

struct WalkState {
    float alpha = 1;
    bool blocksRaycasts = true;
};

// Goes depth first, parents before children, which is the drawing order. The state is passed by
// value, so a group affects its own object and those below it but not its siblings: a group of
// alpha 0.5 inside another of 0.5 gives its graphics 0.25.
void Walk(const Transform& t, WalkState state, std::vector<CanvasElement>& out, bool root) {
    const GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) return;
    for (const auto& c : go.components()) {
        if (c->IsDestroying()) continue;
        if (!root) {
            if (auto* nested = dynamic_cast<const Canvas*>(c.get()); nested && !nested->enabled())
                return;
        }
        if (auto* group = dynamic_cast<const CanvasGroup*>(c.get()); group && group->enabled()) {
            if (group->ignoreParentGroups) state = {};
            state.alpha *= group->alpha;
            state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
        }
    }
    // A second pass over the components, so that a group applies to a graphic on the same object
    // whichever of the two is listed first.
    for (const auto& c : go.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled() && !g->IsDestroying())
            out.push_back({g, state.alpha, state.blocksRaycasts});
    for (int i = 0; i < t.childCount(); ++i) Walk(*t.GetChild(i), state, out, false);
}

}  // namespace

Canvas::~Canvas() {
    std::erase(Enabled(), this);
}

void Canvas::OnEnable() {
    if (!rectTransform())
        Log::Error("Canvas on \"" + gameObject().name() +
                   "\" needs a RectTransform (\"rect\": true); it draws nothing");
    Enabled().push_back(this);
}

void Canvas::OnDisable() {
    std::erase(Enabled(), this);
}

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> roots;
    for (Canvas* c : Enabled())
        if (c->rectTransform() && c->isRootCanvas()) roots.push_back(c);
    // The sort must be stable: canvases of equal order then stay in the order OnEnable appended
    // them.
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    return roots;
}

bool Canvas::isRootCanvas() const {
    const Transform* parent = transform().parent();
    return !parent || !parent->gameObject().GetComponentInParent<Canvas>();
}

RectTransform* Canvas::rectTransform() const {
    return dynamic_cast<RectTransform*>(&transform());
}

void Canvas::UpdateLayout(int screenWidth, int screenHeight) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    const auto* scaler = GetComponent<CanvasScaler>();
    scale_ = scaler && scaler->enabled() ? scaler->ScaleFor(screenWidth, screenHeight)
                                         : std::max(scaleFactor, 1e-3f);
    const Vector3 scale{scale_, scale_, 1};
    if (rt->localScale() != scale) rt->SetLocalScale(scale);
    if (rt->rotation() != math::Identity()) rt->SetRotation(math::Identity());
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0.5f, 0.5f});
    // With both anchors on one point, the size delta is the size itself. A 1600x900 screen at
    // scale 2 gives 800x450 units, which the scale turns back into 1600x900 pixels.
    rt->SetSizeDelta(Vector2{static_cast<float>(screenWidth), static_cast<float>(screenHeight)} /
                     scale_);
    const Vector3 centre{screenWidth * 0.5f, screenHeight * 0.5f, 0};
    if (rt->position() != centre) rt->SetPosition(centre);
    LayoutUtility::Rebuild(*rt);
}

void Canvas::CollectElements(std::vector<CanvasElement>& out) const {
    Walk(transform(), {}, out, true);
}

LONGSHOT_REGISTER_TYPE(Canvas) {
    type.Base<Component>();
    type.Field("sortingOrder", &Canvas::sortingOrder);
    type.Field("scaleFactor", &Canvas::scaleFactor);
}

}  // namespace engine::ui
