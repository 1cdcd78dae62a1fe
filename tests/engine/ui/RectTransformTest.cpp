/*
 * Checks how anchors, pivot, offsets and size place a rectangle on screen, how points convert back
 * into it, and how a canvas scales to the screen. The fixture loads a bare canvas filling an
 * 800×600 screen; tests hang children under it in code, or load a scene of their own, and compare
 * corners with values worked out by hand. Positions are in pixels from the bottom-left of the
 * screen. The scaler's formula is tested by itself, without a scene.
 */
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransformUtility.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

constexpr const char* kCanvas = R"({"objects": [
  {"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}]}]})";

class RectTransformTest : public ui_testing::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        ASSERT_TRUE(Load(kCanvas));
    }
    // The last argument of Create gives the object a RectTransform in place of a plain Transform,
    // and the cast below relies on that.
    RectTransform& Child(const char* name, Transform& parent) {
        GameObject* go = GameObject::Create(name, nullptr, true);
        go->transform().SetParent(&parent, false);
        return static_cast<RectTransform&>(go->transform());
    }
    RectTransform& canvas() { return Rect("Canvas"); }
};

// Compares two opposite corners, index 0 being bottom-left and 2 top-right. That settles the whole
// rectangle only while it is not turned.
void ExpectCorners(const RectTransform& rt, Vector2 bottomLeft, Vector2 topRight) {
    const auto c = rt.worldCorners();
    EXPECT_NEAR(c[0].x, bottomLeft.x, 1e-3f);
    EXPECT_NEAR(c[0].y, bottomLeft.y, 1e-3f);
    EXPECT_NEAR(c[2].x, topRight.x, 1e-3f);
    EXPECT_NEAR(c[2].y, topRight.y, 1e-3f);
}

struct Placement {
    const char* what;
    // Anchors are fractions of the parent's rectangle, and sizeDelta is added to the span between
    // them. The pivot is a fraction of the rectangle itself, and anchoredPosition is its offset
    // from the same fraction of the anchor span.
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vector2 bottomLeft, topRight;  // on the 800×600 screen
};

}  // namespace

TEST_F(RectTransformTest, AnchorsPivotPositionAndSizePlaceTheRectangleOnScreen) {
    // In the last case the anchors span x 400 to 800 and y 0 to 600, and the size adds nothing, so
    // the rectangle is 400×600. Its pivot lies at (400 + 0.25 * 400 + 5, 0.75 * 600 - 5) = (505,
    // 445). Going back 100 and 450 from there gives the bottom-left corner (405, -5).
    const Placement cases[] = {
        {"centred default",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 100},
         {350, 250},
         {450, 350}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 30}, {10, 20}, {60, 50}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 40}, {690, 550}, {790, 590}},
        {"stretched with a margin",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -20},
         {10, 10},
         {790, 590}},
        {"bar along the bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80}, {0, 0}, {800, 80}},
        {"half-width column, off-centre pivot",
         {0.5f, 0},
         {1, 1},
         {0.25f, 0.75f},
         {5, -5},
         {0, 0},
         {405, -5},
         {805, 595}},
    };
    for (const Placement& p : cases) {
        SCOPED_TRACE(p.what);
        RectTransform& rt = Child(p.what, canvas());
        rt.SetAnchorMin(p.anchorMin);
        rt.SetAnchorMax(p.anchorMax);
        rt.SetPivot(p.pivot);
        rt.SetSizeDelta(p.sizeDelta);
        rt.SetAnchoredPosition(p.anchoredPosition);
        ExpectCorners(rt, p.bottomLeft, p.topRight);
        // Placing the rectangle must not alter the stored value, so it is read back and compared
        // exactly.
        EXPECT_EQ(rt.anchoredPosition(), p.anchoredPosition);
    }
}

TEST_F(RectTransformTest, ChildrenKeepTheirAnchoredPlaceWhenTheParentChanges) {
    RectTransform& panel = Child("Panel", canvas());
    panel.SetSizeDelta({200, 200});
    RectTransform& corner = Child("Corner", panel);
    corner.SetAnchorMin({0, 1});
    corner.SetAnchorMax({0, 1});
    corner.SetPivot({0, 1});
    corner.SetSizeDelta({20, 20});
    corner.SetAnchoredPosition({10, -10});
    RectTransform& fill = Child("Fill", panel);
    fill.SetAnchorMin({0, 0});
    fill.SetAnchorMax({1, 1});
    fill.SetSizeDelta({0, 0});
    // The panel covers (300, 200) to (500, 400). The corner hangs from its top-left point (300,
    // 400), moved by (10, -10), and reaches 20 to the right and 20 down.
    ExpectCorners(corner, {310, 370}, {330, 390});

    // The panel now covers (200, 150) to (600, 450). Neither child is touched, so their new
    // corners must come from the parent's change alone.
    panel.SetSizeDelta({400, 300});
    ExpectCorners(corner, {210, 420}, {230, 440});
    ExpectCorners(fill, {200, 150}, {600, 450});

    panel.SetPivot({0, 0});  // the panel moves; what is inside moves with it
    // The panel's pivot stays at the screen centre (400, 300). With the pivot in its bottom-left
    // corner the panel extends only right and up from there.
    ExpectCorners(fill, {400, 300}, {800, 600});
    ExpectCorners(corner, {410, 570}, {430, 590});
    EXPECT_EQ(corner.anchoredPosition(), Vector2(10, -10));
}

TEST_F(RectTransformTest, ScreenResizeKeepsCornerAnchoredObjectsInTheirCorners) {
    RectTransform& pause = Child("Pause", canvas());
    pause.SetAnchorMin({1, 1});
    pause.SetAnchorMax({1, 1});
    pause.SetPivot({1, 1});
    pause.SetSizeDelta({64, 64});
    pause.SetAnchoredPosition({-16, -16});
    Screen::SetSize(1280, 720);
    world.Step();
    // The screen's top-right corner is now (1280, 720). Taking off the margin of 16 gives (1264,
    // 704), and the size of 64 gives the other corner.
    ExpectCorners(pause, {1200, 640}, {1264, 704});
}

TEST_F(RectTransformTest, MovingTheLocalPositionMovesTheAnchoredPosition) {
    RectTransform& rt = Child("Arrow", canvas());
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({0, 0});
    rt.SetAnchoredPosition({100, 50});
    // Both positions describe the same place, so a write through the plain transform has to show
    // in the anchored value too. The checks allow for float rounding.
    rt.SetLocalPosition(rt.localPosition() + Vector3(0.2f, 0, 0));
    EXPECT_NEAR(rt.anchoredPosition().x, 100.2f, 1e-4f);
    EXPECT_NEAR(rt.anchoredPosition().y, 50, 1e-4f);
}

TEST_F(RectTransformTest, OffsetsSetTheCornersWhateverThePivot) {
    // Each round adds another child named "Panel". The duplicates do no harm, as the test works
    // through the reference and never looks the name up.
    for (const Vector2 pivot : {Vector2{0, 0}, Vector2{0.5f, 0.5f}, Vector2{1, 0.25f}}) {
        SCOPED_TRACE(testing::Message() << "pivot " << pivot.x << "," << pivot.y);
        RectTransform& rt = Child("Panel", canvas());
        rt.SetPivot(pivot);
        rt.SetAnchorMin({0, 0});
        rt.SetAnchorMax({1, 1});
        rt.SetOffsetMin({10, 20});
        rt.SetOffsetMax({-30, -40});
        // Offsets are measured from the matching anchor corners: (0, 0) for the minimum, and (800,
        // 600) for the maximum, which gives (770, 560).
        ExpectCorners(rt, {10, 20}, {770, 560});
        EXPECT_EQ(rt.offsetMin(), Vector2(10, 20));
        EXPECT_EQ(rt.offsetMax(), Vector2(-30, -40));
        // The size delta is the maximum offset minus the minimum: -30 - 10 = -40 and -40 - 20 =
        // -60.
        EXPECT_EQ(rt.sizeDelta(), Vector2(-40, -60));
    }
}

TEST_F(RectTransformTest, SceneFilesAuthorTheRectangleInTheTransformBlock) {
    // The keys of "Margins" are deliberately out of step with the order of the setters above, and
    // must still give the same corners. Offsets depend on anchors and pivot, so applying the keys
    // simply as they come could go wrong.
    ASSERT_TRUE(Load(R"({"objects": [
      {"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}], "children": [
        {"name": "Margins", "rect": true, "transform": {"pivot": [0, 1], "offsetMax": [-30, -40],
          "anchorMax": [1, 1], "offsetMin": [10, 20], "anchorMin": [0, 0]}},
        {"name": "Button", "rect": true, "transform": {"sizeDelta": [300, 90],
          "anchoredPosition": [0, 60], "pivot": [0.5, 0], "anchorMin": [0.5, 0],
          "anchorMax": [0.5, 0]}, "children": [
          {"name": "Label", "rect": true, "transform": {"anchorMin": [0, 0], "anchorMax": [1, 1],
            "sizeDelta": [0, 0]}}]}]}]})"));
    ExpectCorners(Rect("Canvas/Margins"), {10, 20}, {770, 560});
    // The anchor point is (400, 0). The pivot at the middle of the bottom edge is lifted by 60, so
    // the button spans 400 ± 150 across and 60 to 150 up.
    ExpectCorners(Rect("Canvas/Button"), {250, 60}, {550, 150});
    ExpectCorners(Rect("Canvas/Button/Label"), {250, 60}, {550, 150});
}

TEST_F(RectTransformTest, ScreenPointsConvertIntoTurnedAndScaledRectangles) {
    RectTransform& rt = Child("Dial", canvas());
    rt.SetSizeDelta({100, 50});
    rt.SetLocalEulerAngles({0, 0, 90});
    rt.SetLocalScale({2, 2, 1});
    Vector2 local;
    // Turned a quarter left and doubled: local +x runs up the screen from the centre (400, 300).
    ASSERT_TRUE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {400, 380}, nullptr, local));
    // The point is 80 pixels above the centre, and the scale of 2 makes that 40 local units.
    EXPECT_NEAR(local.x, 40, 1e-3f);
    EXPECT_NEAR(local.y, 0, 1e-3f);
    // Turned and doubled, the rectangle covers x 350 to 450 and y 200 to 400. Unturned it would be
    // wide and low, and both this answer and the next would be reversed.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, {400, 398}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, {460, 300}));
    EXPECT_NEAR(ScreenCenterOf(rt).x, 400, 1e-3f);
    EXPECT_NEAR(ScreenCenterOf(rt).y, 300, 1e-3f);

    // The rectangle's plane now runs along the line of sight, so a screen point has no single
    // place on it and the conversion must report failure.
    rt.SetLocalEulerAngles({0, 90, 0});  // edge-on to the screen
    EXPECT_FALSE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {400, 300}, nullptr, local));
}

TEST(CanvasScalerTest, ScaleFollowsWidthHeightABlendOfBothOrTheSmallerRatio) {
    using Mode = CanvasScaler::ScreenMatchMode;
    struct Case {
        int width, height;
        Vector2 reference;
        Mode mode;
        float match;
        float scale;
    };
    // The second to fourth cases have a width ratio of 2 and a height ratio of 1. Match 0 takes
    // the width and 1 the height. Half way gives the square root of 2, the geometric mean, and not
    // the average 1.5. Expand takes the smaller ratio: 2340 / 1280 is about 1.83 and 1080 / 720 is
    // 1.5, so 1.5.
    const Case cases[] = {
        {800, 600, {400, 300}, Mode::MatchWidthOrHeight, 0, 2},
        {1600, 600, {800, 600}, Mode::MatchWidthOrHeight, 0, 2},
        {1600, 600, {800, 600}, Mode::MatchWidthOrHeight, 1, 1},
        {1600, 600, {800, 600}, Mode::MatchWidthOrHeight, 0.5f, 1.41421356f},
        {1280, 720, {1920, 1080}, Mode::MatchWidthOrHeight, 0.5f, 2.0f / 3},
        // Expand ignores the match: a 19.5:9 phone keeps the height, a 4:3 one the width.
        {1560, 720, {1280, 720}, Mode::Expand, 0, 1},
        {960, 720, {1280, 720}, Mode::Expand, 1, 0.75f},
        {2340, 1080, {1280, 720}, Mode::Expand, 0.5f, 1.5f},
        {640, 360, {1280, 720}, Mode::Expand, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        // ScaleFor needs only the scaler's own fields and the size passed in, so no object or
        // canvas is set up.
        CanvasScaler scaler;
        scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler.referenceResolution = c.reference;
        scaler.screenMatchMode = c.mode;
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.ScaleFor(c.width, c.height), c.scale, 1e-4f)
            << c.width << "x" << c.height << " match " << c.match;
    }
}

TEST_F(RectTransformTest, AScaledCanvasCoversTheScreenInReferenceUnits) {
    ASSERT_TRUE(Load(R"({"objects": [
      {"name": "Canvas", "rect": true, "components": [{"type": "Canvas"},
        {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
         "referenceResolution": [400, 300]}], "children": [
        {"name": "Box", "rect": true, "transform": {"anchorMin": [1, 0], "anchorMax": [1, 0],
          "pivot": [1, 0], "sizeDelta": [50, 25]}}]}]})"));
    // Both ratios are 2, 800 / 400 and 600 / 300, so the result does not depend on the match
    // setting.
    EXPECT_FLOAT_EQ(At<Canvas>("Canvas")->scale(), 2);
    EXPECT_EQ(Rect("Canvas").rect().width, 400);
    // The 50×25 box is in reference units, so it covers 100×50 pixels in the bottom-right corner.
    ExpectCorners(Rect("Canvas/Box"), {700, 0}, {800, 50});
}

TEST_F(RectTransformTest, RectObjectsGetARectTransformAndACanvasWithoutOneIsReported) {
    EXPECT_NE(dynamic_cast<RectTransform*>(&GameObject::Create("UI", nullptr, true)->transform()),
              nullptr);
    // "Flat" lacks the "rect" flag. The scene still loads, and the canvas logs the problem under
    // the object's name.
    ASSERT_TRUE(Load(R"({"objects": [{"name": "Flat", "components": [{"type": "Canvas"}]}]})"));
    EXPECT_TRUE(world.log().Contains("Canvas on \"Flat\" needs a RectTransform"));
}
