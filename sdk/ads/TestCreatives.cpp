/*
 * Builds the test ads' user interface in code and paints their two pictures pixel by pixel. Each
 * ad is its own canvas in the persistent scene, filled by small helpers that place a child and
 * give it an image or a label. Taps leave through the callbacks passed in, and the caller receives
 * the canvas and is the one to destroy it. The pictures are cached weakly, so ads on screen
 * together can share one texture.
 */
#include "sdk/ads/TestCreatives.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

namespace sdk::ads {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::ui::TextAnchor;

constexpr Color kPaper{0.97f, 0.97f, 0.95f, 1};
constexpr Color kInk{0.11f, 0.13f, 0.16f, 1};
constexpr Color kMuted{0.40f, 0.43f, 0.47f, 1};
constexpr Color kBadge{0.98f, 0.76f, 0.18f, 1};
constexpr Color kBackdrop{0.07f, 0.09f, 0.12f, 1};
constexpr Color kAccent{0.16f, 0.52f, 0.86f, 1};

// Where a child sits in its parent. With equal anchors `size` is the child's own size; where the
// anchors are apart it is added to the span between them, so a negative size insets the child.
struct Place {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position{0, 0};
    Vector2 size{100, 100};
};

// One point serves as both anchors and the pivot, so the child's own corner is offset from the
// same corner of the parent: {0, 1} with {32, -28} lies 32 right of and 28 below the top left.
Place At(Vector2 anchor, Vector2 position, Vector2 size) {
    return {anchor, anchor, anchor, position, size};
}

GameObject* Canvas(const std::string& name, int sortingOrder) {
    GameObject* go = GameObject::Create(name, &engine::Engine::Current().persistentScene(), true);
    go->AddComponent<engine::ui::Canvas>()->sortingOrder = sortingOrder;
    auto* scaler = go->AddComponent<engine::ui::CanvasScaler>();
    scaler->uiScaleMode = engine::ui::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // Sizes and positions in this file are in units of this reference screen, not in device
    // pixels.
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = 0.5f;
    return go;
}

GameObject* Child(GameObject& parent, const std::string& name, const Place& place) {
    GameObject* go = GameObject::Create(name, parent.scene(), true);
    go->transform().SetParent(&parent.transform(), false);
    // The cast is unchecked: it relies on the new object having a RectTransform.
    auto& rect = static_cast<engine::ui::RectTransform&>(go->transform());
    rect.SetAnchorMin(place.anchorMin);
    rect.SetAnchorMax(place.anchorMax);
    rect.SetPivot(place.pivot);
    rect.SetSizeDelta(place.size);
    rect.SetAnchoredPosition(place.position);
    return go;
}

GameObject* Stretched(GameObject& parent, const std::string& name) {
    // Anchors at opposite corners with zero size and offset cover the parent exactly.
    return Child(parent, name, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
}

// The raycast setting is left alone here; callers whose image must not take taps turn it off on
// the returned image.
engine::ui::Image* Fill(GameObject& go, const Color& color, float radius = 0) {
    auto* image = go.AddComponent<engine::ui::Image>();
    image->color = color;
    image->cornerRadius = radius;
    return image;
}

engine::ui::Text* Label(GameObject& go, const std::string& text, int size, const Color& color,
                        TextAnchor alignment, bool bold = false) {
    auto* label = go.AddComponent<engine::ui::Text>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->alignment = alignment;
    // Labels lie over buttons, so they must not take the tap meant for the button beneath.
    label->raycastTarget = false;
    if (bold) label->fontStyle = engine::ui::Text::FontStyle::Bold;
    return label;
}

void Badge(GameObject& parent, const Place& place, int fontSize) {
    GameObject* badge = Child(parent, "TestAdBadge", place);
    // A radius of half the height rounds the ends fully: a badge 40 high gets radius 20.
    Fill(*badge, kBadge, place.size.y / 2)->raycastTarget = false;
    Label(*Stretched(*badge, "Label"), kTestAdLabel, fontSize, kInk, TextAnchor::MiddleCenter,
          true);
}

void Icon(GameObject& parent, const Place& place) {
    auto* icon = Child(parent, "Icon", place)->AddComponent<engine::ui::RawImage>();
    icon->texture = TestIconTexture();
    icon->raycastTarget = false;
}

// The result is used as anchor and pivot alike, which puts the banner flush against that edge or
// corner. Y runs upwards, so 1 is the top.
Vector2 Corner(AdPosition position) {
    switch (position) {
        case AdPosition::Top: return {0.5f, 1};
        case AdPosition::Bottom: return {0.5f, 0};
        case AdPosition::TopLeft: return {0, 1};
        case AdPosition::TopRight: return {1, 1};
        case AdPosition::BottomLeft: return {0, 0};
        case AdPosition::BottomRight: return {1, 0};
        case AdPosition::Center: break;
    }
    return {0.5f, 0.5f};
}

std::string SizeText(const AdSize& size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// Pixels from a shape function: `shade` gives the colour at a point in 0..1 of the picture.
template <class F>
std::shared_ptr<engine::render::Texture2D> Paint(int side, F shade) {
    auto texture = std::make_shared<engine::render::Texture2D>(side, side);
    // Shapes are sampled at pixel centres: at side 32 the first is 0.5/32 = 0.0156 and the last
    // 0.9844, symmetrical about 0.5.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            texture->SetPixel(x, y, shade((static_cast<float>(x) + 0.5f) / static_cast<float>(side),
                                          (static_cast<float>(y) + 0.5f) / static_cast<float>(side)));
    texture->Apply();
    return texture;
}

// 1 inside, 0 outside, with a one-pixel soft edge at `side` pixels a picture.
float Inside(float distance, int side) {
    // `distance` is signed, negative inside, in fractions of the picture. At side 128 the edge
    // itself gives 0.5, and half a pixel (1/256) inward gives 1, outward 0.
    return std::clamp(0.5f - distance * static_cast<float>(side), 0.0f, 1.0f);
}

// Blends alpha as well as colour; `t` is not clamped, so callers keep it in 0..1.
Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

}  // namespace

GameObject* BuildBanner(const std::string& unitId, const AdSize& size, AdPosition position,
                        std::function<void()> onTap) {
    GameObject* canvas = Canvas("TestBannerAd", kBannerSortingOrder);
    const Vector2 corner = Corner(position);
    const float w = static_cast<float>(size.width);
    const float h = static_cast<float>(size.height);
    GameObject* frame = Child(*canvas, "Banner", At(corner, {0, 0}, {w, h}));
    Fill(*frame, kPaper, 6);
    frame->AddComponent<engine::ui::Button>()->onClick += std::move(onTap);
    // Sizes follow the banner's height but are capped. 320x50 gives pad 8 and an icon of min(34,
    // 80) = 34; 300x250 gives pad 8 and min(234, 75) = 75, so a tall banner's icon cannot crowd
    // out the text.
    const float pad = std::min(8.0f, h / 6);
    const float side = std::min(h - 2 * pad, w / 4);
    Icon(*frame, At({0, 0.5f}, {pad, 0}, {side, side}));
    // Two lines right of the icon: the badge and the headline, then what the ad is.
    const float textLeft = pad * 2 + side;
    // Two lines must fit between the pads: 320x50 gives min(18, 17) = 17, so the badge is 61.2
    // wide.
    const float line = std::min(18.0f, (h - 2 * pad) / 2);
    const float badgeW = line * 3.6f;
    Badge(*frame, {{0, 1}, {0, 1}, {0, 1}, {textLeft, -pad}, {badgeW, line}},
          static_cast<int>(line * 0.62f));
    const float headLeft = textLeft + badgeW + 6;
    // Stretched across the frame, then inset: at 320x50 the headline starts at 50 + 61.2 + 6 =
    // 117.2 and its width of 320 - 125.2 ends it at 312, one pad short of the right edge.
    Label(*Child(*frame, "Headline",
                 {{0, 1}, {1, 1}, {0, 1}, {headLeft, -pad}, {-headLeft - pad, line}}),
          "Longshot test network", static_cast<int>(line * 0.8f), kInk, TextAnchor::MiddleLeft,
          true);
    Label(*Child(*frame, "Caption", {{0, 0}, {1, 0}, {0, 0}, {textLeft, pad}, {-textLeft - pad, line}}),
          "Banner " + SizeText(size) + " \xC2\xB7 " + unitId,
          static_cast<int>(line * 0.68f), kMuted, TextAnchor::MiddleLeft);
    return canvas;
}

// `status` and `progress` in the result are null unless the format is Rewarded, so callers must
// check before using them.
FullScreenView BuildFullScreen(AdFormat format, const std::string& unitId,
                               std::function<void()> onClose) {
    const bool rewarded = format == AdFormat::Rewarded;
    GameObject* canvas =
        Canvas(rewarded ? "TestRewardedAd" : "TestInterstitialAd", kFullScreenSortingOrder);
    // The backdrop is a raycast target over the whole screen: no tap reaches the game.
    Fill(*Stretched(*canvas, "Backdrop"), kBackdrop);
    Badge(*canvas, At({0, 1}, {32, -28}, {132, 40}), 22);

    GameObject* close = Child(*canvas, "AdClose", {{1, 1}, {1, 1}, {1, 1}, {-28, -24}, {148, 52}});
    Fill(*close, {1, 1, 1, 0.14f}, 26);
    close->AddComponent<engine::ui::Button>()->onClick += std::move(onClose);
    Label(*Stretched(*close, "Label"), "Close  \xC3\x97", 24, {1, 1, 1, 1},
          TextAnchor::MiddleCenter, true);

    // A rewarded card sits 30 higher to make room below: its bottom edge is at 30 - 160 = -130,
    // the status line spans -160 to -196 and the track -211 to -221.
    GameObject* card = Child(*canvas, "Card", At({0.5f, 0.5f}, {0, rewarded ? 30.0f : 0.0f}, {760, 320}));
    Fill(*card, kPaper, 18)->raycastTarget = false;
    Icon(*card, At({0, 0.5f}, {48, 0}, {200, 200}));
    // The text column starts 36 right of the icon's edge (48 + 200) and is 760 - 312 = 448 wide,
    // leaving 28 at the right of the card.
    Label(*Child(*card, "Headline", {{0, 1}, {1, 1}, {0, 1}, {284, -56}, {-312, 48}}),
          "Longshot test network", 32, kInk, TextAnchor::MiddleLeft, true);
    Label(*Child(*card, "Body", {{0, 1}, {1, 1}, {0, 1}, {284, -116}, {-312, 96}}),
          rewarded ? "Rewarded test ad. Watch it to the end to earn the reward."
                   : "Interstitial test ad. Close it to go back to the game.",
          24, kMuted, TextAnchor::UpperLeft);
    Label(*Child(*card, "UnitId", {{0, 0}, {1, 0}, {0, 0}, {284, 56}, {-312, 30}}), unitId, 18,
          kAccent, TextAnchor::MiddleLeft);

    FullScreenView view{canvas, nullptr, nullptr};
    if (!rewarded) return view;
    view.status = Label(*Child(*canvas, "RewardStatus", At({0.5f, 0.5f}, {0, -178}, {760, 36})),
                        "", 24, {1, 1, 1, 1}, TextAnchor::MiddleCenter, true);
    GameObject* track = Child(*canvas, "RewardTrack", At({0.5f, 0.5f}, {0, -216}, {760, 10}));
    Fill(*track, {1, 1, 1, 0.18f}, 5)->raycastTarget = false;
    // The bar covers the whole track and is revealed from empty by raising fillAmount towards 1,
    // so its rectangle never needs resizing.
    view.progress = Fill(*Stretched(*track, "RewardProgress"), kBadge, 5);
    view.progress->raycastTarget = false;
    view.progress->type = engine::ui::Image::Type::Filled;
    view.progress->fillMethod = engine::ui::Image::FillMethod::Horizontal;
    view.progress->fillAmount = 0;
    return view;
}

std::shared_ptr<engine::render::Texture2D> TestIconTexture() {
    // The weak pointer does not keep the texture alive: it is shared while someone holds it and
    // painted again on the next call after the last holder lets go.
    static std::weak_ptr<engine::render::Texture2D> made;
    if (auto texture = made.lock()) return texture;
    constexpr int kSide = 128;
    // A rounded tile with a scope reticle: it reads as an ad picture at any size.
    auto texture = Paint(kSide, [](float x, float y) {
        const float dx = x - 0.5f, dy = y - 0.5f;
        // Distance to a square of half-width 0.32, then 0.16 of rounding: the tile reaches 0.48
        // from the centre, leaving a margin of 0.02.
        const float qx = std::max(std::abs(dx) - 0.32f, 0.0f), qy = std::max(std::abs(dy) - 0.32f, 0.0f);
        const float tile = Inside(std::sqrt(qx * qx + qy * qy) - 0.16f, kSide);
        // The blend factor is 1 - y: nearly all dark blue at y = 0, nearly all accent at y = 1.
        Color c = Mix(kAccent, Color{0.09f, 0.30f, 0.55f, 1}, std::clamp(0.5f - dy, 0.0f, 1.0f));
        const float r = std::sqrt(dx * dx + dy * dy);
        // A band 0.022 either side of radius 0.26, so from 0.238 to 0.282.
        const float ring = Inside(std::abs(r - 0.26f) - 0.022f, kSide);
        // Each bar is 0.024 wide, about 3 pixels of 128, and is cut off at radius 0.36, a little
        // beyond the ring.
        const float cross = std::max(Inside(std::abs(dx) - 0.012f, kSide) * (r < 0.36f ? 1.0f : 0.0f),
                                     Inside(std::abs(dy) - 0.012f, kSide) * (r < 0.36f ? 1.0f : 0.0f));
        const float dot = Inside(r - 0.045f, kSide);
        // Later mixes cover earlier ones, so the dot goes on after the reticle.
        c = Mix(c, kPaper, std::max(ring, cross));
        c = Mix(c, kBadge, dot);
        // Alpha comes last because Mix blends it too and would pull the tile's cleared corners
        // back towards opaque wherever it drew.
        c.a = tile;
        return c;
    });
    made = texture;
    return texture;
}

std::shared_ptr<engine::render::Texture2D> TestAdChoicesTexture() {
    static std::weak_ptr<engine::render::Texture2D> made;
    if (auto texture = made.lock()) return texture;
    constexpr int kSide = 32;
    // A small play-shaped mark with a dot, the usual "about this ad" sign.
    auto texture = Paint(kSide, [](float x, float y) {
        // The smallest distance to the sides, positive inside and so negated for Inside. The
        // half-height shrinks from 0.5 at x = 0.22 to about 0.10 at x = 0.86, where the tip is cut
        // blunt.
        const float tri = std::min({x - 0.22f, 0.5f - std::abs(y - 0.5f) - (x - 0.22f) * 0.62f,
                                    0.86f - x});
        Color c = kAccent;
        c.a = Inside(-tri, kSide);
        const float dx = x - 0.42f, dy = y - 0.5f;
        // Scaling by the shape's alpha keeps the white dot from showing outside the mark.
        c = Mix(c, {1, 1, 1, 1}, Inside(std::sqrt(dx * dx + dy * dy) - 0.08f, kSide) * c.a);
        return c;
    });
    made = texture;
    return texture;
}

}  // namespace sdk::ads
