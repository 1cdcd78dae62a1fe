/*
 * Sets up a game screen at a chosen size and safe area and reports the rectangles its visible UI
 * takes up, in screen pixels. A test loads a screen, may then aim or show the banner, and asks for
 * parts; the queries lay out the canvases again first, so earlier changes are seen. Collect does
 * the filtering behind the part and ink queries, and the free functions compare the rectangles.
 * Screen size and safe area are global, set by the constructor and reset by the destructor, so two
 * layouts must not be alive together.
 */
#include "tests/game/level/ScreenParts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/player/DemoMobileController.h"
#include "sdk/ads/TestCreatives.h"

namespace level_test {

using engine::Rect;

namespace {

// A text's letters, not its box: a wide box with a short word leaves room beside it.
Rect InkOfText(const engine::ui::Text& text, const Rect& box, float scale) {
    // The box is in pixels but text is measured in canvas units, hence the division and the
    // multiplication: at scale 2 a box of 300 pixels is measured as 150 units.
    const engine::Vector2 size = text.PreferredSize(box.width / scale) * scale;
    // The alignment value counts row by row through a 3 by 3 grid: 5 gives column 2 and row 1, so
    // right and middle. The upper row maps to 1 because y grows upwards.
    const int a = static_cast<int>(text.alignment);
    const float fx = static_cast<float>(a % 3) * 0.5f;         // left, centre, right
    const float fy = 1.0f - static_cast<float>(a / 3) * 0.5f;  // upper, middle, lower
    return {box.x + (box.width - size.x) * fx, box.y + (box.height - size.y) * fy, size.x, size.y};
}

bool IsUnder(const engine::GameObject& go, const engine::GameObject& root) {
    for (const engine::Transform* t = &go.transform(); t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}

}  // namespace

std::string PathOf(const engine::GameObject& go) {
    std::string path = go.name();
    for (const engine::Transform* t = go.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

Rect ScreenRectOf(const engine::ui::RectTransform& rect) {
    // Corners 0 and 2 are opposite, lower left and upper right, which describes the whole rect as
    // long as it is not rotated.
    const auto c = rect.worldCorners();
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

bool Overlap(const Rect& a, const Rect& b) {
    // The comparisons are strict, so rects that only share an edge do not overlap.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

bool Inside(const Rect& inner, const Rect& outer) {
    // Half a pixel of slack: edges computed from fractions of the screen round.
    constexpr float e = 0.5f;
    return inner.x >= outer.x - e && inner.y >= outer.y - e &&
           inner.x + inner.width <= outer.x + outer.width + e &&
           inner.y + inner.height <= outer.y + outer.height + e;
}

Rect Union(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.width, b.x + b.width);
    const float y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Grown(const Rect& r, float by) {
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

std::string Shown(const Rect& r) {
    char text[96];
    // Rounds to whole pixels, so two rects that print alike may still differ by a fraction.
    std::snprintf(text, sizeof text, "(%.0f, %.0f) %.0fx%.0f", r.x, r.y, r.width, r.height);
    return text;
}

ScreenLayout::ScreenLayout(int width, int height, std::optional<Rect> safeArea)
    : width_(width), height_(height) {
    engine::Screen::SetSize(width, height);
    engine::Screen::SetSafeArea(safeArea);
}

ScreenLayout::~ScreenLayout() {
    engine::Screen::SetSafeArea(std::nullopt);
    engine::Screen::SetSize(1280, 720);
}

bool ScreenLayout::LoadScreen(const std::string& scene) {
    if (scene == "2_Gameplay") {
        if (!Load(1)) return false;
        // The popup would otherwise be collected among the screen's parts.
        At("Popups/StartPopup")->SetActive(false);
    } else {
        if (!LoadScene(scene)) return false;
        Step();
    }
    Step();
    return true;
}

void ScreenLayout::Aim() {
    auto* controls = engine::FindObjectOfType<game::DemoMobileController>();
    // On failure this leaves only Aim; the calling test goes on unscoped.
    ASSERT_NE(controls, nullptr);
    controls->PointerDown_AimButton();
    // Lets time pass for the scope to open before anything is measured.
    StepSeconds(1.5);
}

Rect ScreenLayout::ShowBanner() {
    // Kept in banner_ so that Collect can recognise this canvas and skip it.
    banner_ = sdk::ads::BuildBanner("test/banner", sdk::ads::AdSize::Banner(),
                                    sdk::ads::AdPosition::TopRight, [] {});
    Lay();
    auto* frame = banner_->transform().Find("Banner");
    return ScreenRectOf(static_cast<engine::ui::RectTransform&>(*frame));
}

std::vector<Drawn> ScreenLayout::ScreenParts() {
    return Collect(nullptr, false);
}

std::vector<Drawn> ScreenLayout::PartsUnder(const engine::GameObject& root) {
    return Collect(&root, true);
}

std::optional<Rect> ScreenLayout::InkOf(const engine::GameObject& root) {
    std::optional<Rect> ink;
    // The first part starts the union. With nothing drawn under the root the result stays empty.
    for (const Drawn& part : PartsUnder(root)) ink = ink ? Union(*ink, part.rect) : part.rect;
    return ink;
}

Rect ScreenLayout::RectAt(std::string_view path) {
    Lay();
    engine::GameObject* go = At(path);
    auto* rect = go ? dynamic_cast<engine::ui::RectTransform*>(&go->transform()) : nullptr;
    EXPECT_NE(rect, nullptr) << "no UI object at " << path;
    // A wrong path fails the test but returns an empty rect, so the caller can carry on.
    return rect ? ScreenRectOf(*rect) : Rect{};
}

void ScreenLayout::Lay() {
    for (engine::ui::Canvas* canvas : engine::ui::Canvas::RootCanvases())
        canvas->UpdateLayout(width_, height_);
}

std::vector<Drawn> ScreenLayout::Collect(const engine::GameObject* root, bool edgeToEdgeToo) {
    Lay();
    std::vector<Drawn> parts;
    for (engine::ui::Canvas* canvas : engine::ui::Canvas::RootCanvases()) {
        if (banner_ && &canvas->gameObject() == banner_.get()) continue;
        std::vector<engine::ui::CanvasElement> elements;
        canvas->CollectElements(elements);
        for (const auto& e : elements) {
            // Both alphas count: 0.1 times 0.1 is 0.01, which is dropped as invisible.
            if (e.alpha * e.graphic->color.a < 0.02f) continue;
            if (root && !IsUnder(e.graphic->gameObject(), *root)) continue;
            auto* rect = dynamic_cast<engine::ui::RectTransform*>(&e.graphic->transform());
            if (!rect) continue;
            Rect r = ScreenRectOf(*rect);
            // Tests the full box, before a text is cut down to its letters.
            if (!edgeToEdgeToo && EdgeToEdge(r)) continue;
            if (auto* text = dynamic_cast<engine::ui::Text*>(e.graphic)) {
                if (text->text.empty()) continue;
                r = InkOfText(*text, r, canvas->scale());
            }
            parts.push_back({PathOf(e.graphic->gameObject()), r});
        }
    }
    return parts;
}

// The scope's lens fills all but a sliver of the screen's height.
bool ScreenLayout::EdgeToEdge(const Rect& r) const {
    // Either dimension is enough: at 1280x720 that means 1216 wide or 684 high.
    return r.width >= 0.95f * static_cast<float>(width_) ||
           r.height >= 0.95f * static_cast<float>(height_);
}

}  // namespace level_test
