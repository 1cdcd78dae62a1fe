/*
 * Checks where row, column and grid layout groups put the children of a 400×200 panel. Each test
 * builds its scene as JSON, loads it through the UITest fixture and compares the children's world
 * corners with places worked out by hand. Those places count from the panel's top-left corner with
 * y down, and ExpectPlaced turns them into screen coordinates with y up. After a change to a
 * loaded scene the world has to step once before the new places are checked.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/GridLayoutGroup.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

// A 400×200 panel centred on the 800×600 screen (its top-left corner at 200, 400) holding
// A 50×40, B (inactive), C 60×30 and D 70×20.
std::string PanelScene(const std::string& group) {
    // The group text is spliced in as an element of the components array, so it has to be a
    // complete JSON object. B sits between A and C, so a group that wrongly gave it a slot would
    // shift C and D.
    return R"({"objects": [
      {"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "rect": true, "transform": {"sizeDelta": [400, 200]},
         "components": [)" +
           group + R"(], "children": [
          {"name": "A", "rect": true, "transform": {"sizeDelta": [50, 40]}},
          {"name": "B", "rect": true, "active": false, "transform": {"sizeDelta": [80, 80]}},
          {"name": "C", "rect": true, "transform": {"sizeDelta": [60, 30]}},
          {"name": "D", "rect": true, "transform": {"sizeDelta": [70, 20]}}]}]}]})";
}

// A child's place in the panel: from its top-left corner, x right and y down.
struct Place {
    float x, y, width, height;
};

// B has no place here because it is inactive; ExpectInactiveChildUntouched covers it.
struct GroupCase {
    const char* what;
    std::string group;
    Place a, c, d;
};

class LayoutGroupTest : public ui_testing::UITest {
protected:
    // World corners run clockwise from the bottom left: 0 bottom left, 1 top left, 2 top right.
    // The screen's y runs up, so p.y is subtracted: the place {10, 5, 50, 40} expects corner 1 at
    // (210, 395) and corner 0 at y 355.
    void ExpectPlaced(const char* name, const Place& p) {
        SCOPED_TRACE(name);
        const auto corners = Rect(std::string("Canvas/Panel/") + name).worldCorners();
        EXPECT_NEAR(corners[1].x, 200 + p.x, 0.01f);  // top-left
        EXPECT_NEAR(corners[1].y, 400 - p.y, 0.01f);
        EXPECT_NEAR(corners[2].x - corners[1].x, p.width, 0.01f);
        EXPECT_NEAR(corners[1].y - corners[0].y, p.height, 0.01f);
    }
    // The scene gives B nothing but a size, so centre anchors and a zero position are what it has
    // before any layout. Another value here means the group wrote to a child it should pass over.
    void ExpectInactiveChildUntouched() {
        const RectTransform& b = Rect("Canvas/Panel/B");
        EXPECT_EQ(b.anchorMin(), Vector2(0.5f, 0.5f));
        EXPECT_EQ(b.sizeDelta(), Vector2(80, 80));
        EXPECT_EQ(b.anchoredPosition(), Vector2(0, 0));
    }
};

}  // namespace

TEST_F(LayoutGroupTest, RowsAndColumnsPlaceActiveChildrenBySpacingPaddingAndAlignment) {
    const float third = 380.f / 3;  // (400 - 2 gaps of 10) / 3
    // The group does not size these children, so the spare width goes into their slots: C starts
    // at 50 + 73.33 and D at 110 + 146.67, while the widths stay 50, 60 and 70.
    const float share = 220.f / 3;  // (400 - 180 of children) / 3
    const float column = 60;        // (200 - 2 gaps of 10) / 3
    // Alignment moves the children as one block along the group's direction and each child by
    // itself across it. The centred row is 50 + 60 + 70 + 20 = 200 wide and starts at (400 - 200)
    // / 2 = 100, while A, 40 high, sits at (200 - 40) / 2 = 80. The lower-right row ends at 400 -
    // 10 = 390, so it starts at 390 - 180 = 210. Padding may be one number for all sides, named
    // sides, or an array with left first and top third.
    const GroupCase cases[] = {
        {"row, padding and spacing from the upper left",
         R"({"type": "HorizontalLayoutGroup", "padding": {"left": 10, "top": 5}, "spacing": 8})",
         {10, 5, 50, 40},
         {68, 5, 60, 30},
         {136, 5, 70, 20}},
        {"row centred",
         R"({"type": "HorizontalLayoutGroup", "spacing": 10, "childAlignment": "MiddleCenter"})",
         {100, 80, 50, 40},
         {160, 85, 60, 30},
         {230, 90, 70, 20}},
        {"row to the lower right inside the padding",
         R"({"type": "HorizontalLayoutGroup", "padding": 10, "childAlignment": "LowerRight"})",
         {210, 150, 50, 40},
         {260, 160, 60, 30},
         {320, 170, 70, 20}},
        {"row sizing and expanding its children",
         R"({"type": "HorizontalLayoutGroup", "spacing": 10, "childControlWidth": true,
             "childControlHeight": true, "childForceExpandWidth": true,
             "childForceExpandHeight": true})",
         {0, 0, third, 200},
         {third + 10, 0, third, 200},
         {2 * third + 20, 0, third, 200}},
        {"row expanding the slots of children it does not size",
         R"({"type": "HorizontalLayoutGroup", "childForceExpandWidth": true})",
         {0, 0, 50, 40},
         {50 + share, 0, 60, 30},
         {110 + 2 * share, 0, 70, 20}},
        {"column, padding and spacing from the upper left",
         R"({"type": "VerticalLayoutGroup", "padding": [10, 0, 5, 0], "spacing": 8})",
         {10, 5, 50, 40},
         {10, 53, 60, 30},
         {10, 91, 70, 20}},
        {"column centred",
         R"({"type": "VerticalLayoutGroup", "spacing": 10, "childAlignment": "MiddleCenter"})",
         {175, 45, 50, 40},
         {170, 95, 60, 30},
         {165, 135, 70, 20}},
        {"column to the lower right inside the padding",
         R"({"type": "VerticalLayoutGroup", "padding": 10, "childAlignment": "LowerRight"})",
         {340, 100, 50, 40},
         {330, 140, 60, 30},
         {320, 170, 70, 20}},
        {"column sizing and expanding its children",
         R"({"type": "VerticalLayoutGroup", "spacing": 10, "childControlWidth": true,
             "childControlHeight": true, "childForceExpandWidth": true,
             "childForceExpandHeight": true})",
         {0, 0, 400, column},
         {0, column + 10, 400, column},
         {0, 2 * column + 20, 400, column}},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A failed load ends the whole test, as the checks below need the objects; a wrong place
        // is only recorded, so one run can report several.
        ASSERT_TRUE(Load(PanelScene(c.group)));
        ExpectPlaced("A", c.a);
        ExpectPlaced("C", c.c);
        ExpectPlaced("D", c.d);
        ExpectInactiveChildUntouched();
    }
}

TEST_F(LayoutGroupTest, AChildSwitchedOnTakesItsPlaceInTheNextFrame) {
    ASSERT_TRUE(Load(PanelScene(R"({"type": "HorizontalLayoutGroup", "spacing": 10})")));
    Object("Canvas/Panel/B")->SetActive(true);
    // The new places are read after a step because the layout is promised for the next frame, not
    // at the SetActive call. B then starts at 50 + 10 = 60 and pushes C to 60 + 80 + 10 = 150.
    world.Step();
    ExpectPlaced("A", {0, 0, 50, 40});
    ExpectPlaced("B", {60, 0, 80, 80});
    ExpectPlaced("C", {150, 0, 60, 30});
    Object("Canvas/Panel/A")->SetActive(false);
    world.Step();
    ExpectPlaced("B", {0, 0, 80, 80});
}

TEST_F(LayoutGroupTest, AControlledRowTooLongShrinksItsChildrenTowardsTheirMinimums) {
    ASSERT_TRUE(Load(R"({"objects": [
      {"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "rect": true, "transform": {"sizeDelta": [400, 200]},
         "components": [{"type": "HorizontalLayoutGroup", "spacing": 10,
                         "childControlWidth": true}], "children": [
          {"name": "A", "rect": true, "transform": {"sizeDelta": [50, 40]},
           "components": [{"type": "LayoutElement", "preferredWidth": 100}]},
          {"name": "C", "rect": true, "transform": {"sizeDelta": [60, 30]},
           "components": [{"type": "LayoutElement", "minWidth": 20, "preferredWidth": 300}]},
          {"name": "D", "rect": true, "transform": {"sizeDelta": [70, 20]},
           "components": [{"type": "LayoutElement", "ignoreLayout": true}]}]}]}]})"));
    // 400 preferred + 10 of spacing in 400: each child gives up the same share of what lies
    // between its minimum and its preference.
    const float t = (400.f - 10 - 20) / (400 - 20);
    // Here t is 370 / 380, about 0.974. A has no minimum and shrinks from 100 to 97.37, C from 300
    // to 292.63, and with the gap of 10 they fill 400 exactly. Heights stay as authored because
    // the group controls only widths.
    ExpectPlaced("A", {0, 0, 100 * t, 40});
    ExpectPlaced("C", {100 * t + 10, 0, 20 + 280 * t, 30});
    EXPECT_EQ(Rect("Canvas/Panel/D").sizeDelta(), Vector2(70, 20));  // left out of the layout
}

TEST_F(LayoutGroupTest, GridsFillRowsByTheirConstraintAndAlignTheBlock) {
    // Five active cells of 100×50, 10 apart across and 5 down.
    auto scene = [](const char* grid) {
        std::string children;
        // Cell2 is the inactive one, so five of the six cells take part. None has a size of its
        // own in the scene.
        for (int i = 0; i < 6; ++i)
            children += std::string(i ? "," : "") + R"({"name": "Cell)" + std::to_string(i) +
                        R"(", "rect": true)" + (i == 2 ? R"(, "active": false)" : "") + "}";
        // The grid text follows a trailing comma inside the component object, so it must hold at
        // least one field and no braces.
        return std::string(R"({"objects": [
          {"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}], "children": [
            {"name": "Panel", "rect": true, "transform": {"sizeDelta": [400, 200]},
             "components": [{"type": "GridLayoutGroup", "cellSize": [100, 50],
                             "spacing": [10, 5], )") +
               grid + R"(}], "children": [)" + children + "]}]}]}";
    };
    struct GridCase {
        const char* what;
        const char* grid;
        Vector2 cells[5];  // top-left corners from the panel's, x right and y down
    };
    // Three columns take 320 of the 400, and a fourth would need 430. Two columns of three rows
    // make a 210×160 block, centred from (95, 20); the lone last cell keeps to the left column
    // instead of being centred. Two rows for five cells need three columns, so the block starts at
    // 390 - 320 = 70.
    const GridCase cases[] = {
        {"as many columns as fit",
         R"("constraint": "Flexible")",
         {{0, 0}, {110, 0}, {220, 0}, {0, 55}, {110, 55}}},
        {"two columns, centred",
         R"("constraint": "FixedColumnCount", "constraintCount": 2,
            "childAlignment": "MiddleCenter")",
         {{95, 20}, {205, 20}, {95, 75}, {205, 75}, {95, 130}}},
        {"two rows, to the upper right inside the padding",
         R"("constraint": "FixedRowCount", "constraintCount": 2, "padding": 10,
            "childAlignment": "UpperRight")",
         {{70, 10}, {180, 10}, {290, 10}, {70, 65}, {180, 65}}},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Load(scene(c.grid)));
        // These names run parallel to the cells array and skip the inactive Cell2.
        const char* active[] = {"Cell0", "Cell1", "Cell3", "Cell4", "Cell5"};
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(active[i]);
            ExpectPlaced(active[i], {c.cells[i].x, c.cells[i].y, 100, 50});
        }
        // 100×100 is the size of a rectangle with none authored; a height of 50 would mean the
        // grid had sized the inactive cell.
        EXPECT_EQ(Rect("Canvas/Panel/Cell2").sizeDelta(), Vector2(100, 100));
    }
}

TEST_F(LayoutGroupTest, PaddingWrittenAsSomethingElseIsAnErrorNamingTheField) {
    // The bad value does not fail the load: it is logged with the object's path and the field, and
    // the row is laid out with no padding, so A stays in the corner.
    ASSERT_TRUE(Load(PanelScene(R"({"type": "HorizontalLayoutGroup", "padding": "wide"})")));
    EXPECT_TRUE(
        world.log().Contains("Canvas/Panel: HorizontalLayoutGroup.padding: expected a number"));
    ExpectPlaced("A", {0, 0, 50, 40});
}
