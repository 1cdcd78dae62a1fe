/*
 * Checks which object a pointer event reaches and in what order enter, press, drag, click and exit
 * arrive. Logging components in the scene append each event they get to one shared list, and the
 * tests compare that list with the expected sequence. Pointer events are sent by hand with a
 * position and a finger id, so several fingers can overlap. Other tests ask directly for the
 * topmost object at a point or for the alpha of collected canvas elements. The list is emptied
 * before each scene load and again by the Tap helper.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransformUtility.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;
using namespace engine::ui;
using Type = engine::ui::PointerEvent::Type;

namespace {

// Shared by all loggers, so the order of events between different objects is kept too. Being
// global it outlives a test, which is why SetUp clears it.
std::vector<std::string> gEvents;

// Writes "<object> <event> <pointer id>" for every pointer event it gets.
class PointerLog : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler {
public:
    void OnPointerEnter(PointerEventData& e) override { Note("enter", e); }
    void OnPointerExit(PointerEventData& e) override { Note("exit", e); }
    void OnPointerDown(PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(PointerEventData& e) override { Note("click", e); }

protected:
    // An entry reads like "Front click 3". The object name comes from the scene and the number is
    // the finger id.
    void Note(const char* what, const PointerEventData& e) {
        gEvents.push_back(gameObject().name() + " " + what + " " + std::to_string(e.pointerId));
    }
};

// A look pad: follows a held finger's movement.
class DragLog : public PointerLog,
                public IBeginDragHandler,
                public IDragHandler,
                public IEndDragHandler,
                public IInitializePotentialDragHandler {
public:
    // Registered as a field below, so a scene file can set it as well as a test.
    bool immediate = false;
    // The sum of the deltas received in OnDrag, which leaves out movement made before the drag
    // began.
    Vector2 travelled{0};
    void OnInitializePotentialDrag(PointerEventData& e) override {
        // Called before any drag starts, which is the handler's chance to waive the threshold for
        // this pointer. After that the smallest movement starts a drag.
        if (immediate) e.useDragThreshold = false;
    }
    void OnBeginDrag(PointerEventData& e) override { Note("begin", e); }
    void OnDrag(PointerEventData& e) override {
        travelled += e.delta;
        Note("drag", e);
    }
    void OnEndDrag(PointerEventData& e) override { Note("end", e); }
};

LONGSHOT_REGISTER_TYPE(PointerLog) {
    type.Base<Component>();
}
LONGSHOT_REGISTER_TYPE(DragLog) {
    // Naming PointerLog as the base makes a DragLog a pointer logger too, so the pad logs both
    // pointer and drag events.
    type.Base<PointerLog>();
    type.Field("immediate", &DragLog::immediate);
}

// Two canvases: the overlay (sorting order 5, first in the file) holds a 100×100 popup at the
// centre; the base canvas has a 400×300 panel with two overlapping 200×200 cards, the later one
// 100 px to the right, and a pad on the left edge.
constexpr const char* kScene = R"({"objects": [
  {"name": "Overlay", "rect": true, "components": [{"type": "Canvas", "sortingOrder": 5}],
   "children": [
    {"name": "Popup", "rect": true, "transform": {"sizeDelta": [100, 100]},
     "components": [{"type": "Image"}, {"type": "PointerLog"}]}]},
  {"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "rect": true, "transform": {"sizeDelta": [400, 300]},
     "components": [{"type": "Image"}, {"type": "PointerLog"}], "children": [
      {"name": "Back", "rect": true, "transform": {"sizeDelta": [200, 200],
        "anchoredPosition": [-50, 0]}, "components": [{"type": "Image"}, {"type": "PointerLog"}]},
      {"name": "Front", "rect": true, "transform": {"sizeDelta": [200, 200],
        "anchoredPosition": [50, 0]}, "components": [{"type": "Image"}, {"type": "PointerLog"}],
       "children": [{"name": "Icon", "rect": true, "transform": {"sizeDelta": [20, 20],
        "anchoredPosition": [80, 80]}, "components": [{"type": "Image"}]}]}]},
    {"name": "Pad", "rect": true, "transform": {"anchorMin": [0, 0], "anchorMax": [0, 1],
      "pivot": [0, 0.5], "sizeDelta": [150, 0]},
     "components": [{"type": "Image"}, {"type": "DragLog"}]}]}]})";

class EventSystemTest : public ui_testing::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // Cleared before loading, so anything logged from here on belongs to this test.
        gEvents.clear();
        ASSERT_TRUE(Load(kScene));
    }
    // Gives the name of the graphic hit, with no climb to a parent that handles events, so Icon
    // can be the answer though it has no handlers. A miss becomes "nothing" so that a failure
    // prints readable text.
    std::string TopAt(Vector2 p) {
        GameObject* go = events().RaycastTop(p);
        return go ? go->name() : "nothing";
    }
    // Clears the log first and returns a copy, so the result holds this tap's events and nothing
    // from before.
    std::vector<std::string> Tap(Vector2 p, int id = 0) {
        gEvents.clear();
        Pointer(Type::Down, p, id);
        Pointer(Type::Up, p, id);
        return gEvents;
    }
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(EventSystemTest, TheTopmostGraphicIsHitFirst) {
    struct Case {
        Vector2 at;
        const char* top;
    };
    // On the 800x600 screen Panel covers 200..600 by 150..450, Back 250..450 and Front 350..550
    // across, both 200..400 in height. Popup covers 350..450 by 250..350 and Pad 0..150 across.
    // Icon is 20 square around (530, 380).
    const Case cases[] = {
        {{400, 300}, "Popup"},  // the higher sorting order wins over anything below
        {{460, 300}, "Front"},  // the later sibling covers the earlier one
        {{280, 300}, "Back"},   // only the back card is there
        {{570, 260}, "Panel"},  // panel edge beside the cards
        {{530, 380}, "Icon"},   // a child draws over its parent
        {{50, 300}, "Pad"},     // stretched to the screen's height
        {{700, 500}, "nothing"},
    };
    for (const Case& c : cases) EXPECT_EQ(TopAt(c.at), c.top) << c.at.x << "," << c.at.y;
}

TEST_F(EventSystemTest, GraphicsThatTakeNoRaysLetThePointerThrough) {
    At<Image>("Overlay/Popup")->raycastTarget = false;
    // (400, 300) lies in both cards' range of 350..450, so taking away one layer at a time
    // uncovers Popup, Front and Back in turn.
    EXPECT_EQ(TopAt({400, 300}), "Front");
    Object("Canvas/Panel/Front")->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(TopAt({400, 300}), "Back");
    EXPECT_EQ(TopAt({530, 380}), "Panel");  // the group covers the icon inside too
    // Disabling the canvas takes all its graphics out of the ray test, and Popup has already
    // stopped taking rays, so nothing is left at the point.
    At<Canvas>("Canvas")->SetEnabled(false);
    EXPECT_EQ(TopAt({400, 300}), "nothing");
    At<Canvas>("Canvas")->SetEnabled(true);
    Object("Canvas/Panel")->SetActive(false);
    EXPECT_EQ(TopAt({400, 300}), "nothing");
    // Pad is a sibling of Panel, so it still answers while Panel and its children are inactive.
    EXPECT_EQ(TopAt({50, 300}), "Pad");
}

TEST_F(EventSystemTest, ATapEntersPressesReleasesClicksAndLeaves) {
    // Enter and exit go to the object and its logging ancestors, innermost first. Down, up and
    // click go to Front alone. The exits at the end come from the finger lifting, since a lifted
    // finger hovers over nothing.
    EXPECT_EQ(Tap({460, 300}, 3),
              (Events{"Front enter 3", "Panel enter 3", "Front down 3", "Front up 3",
                      "Front click 3", "Front exit 3", "Panel exit 3"}));
}

TEST_F(EventSystemTest, ReleasingElsewhereGivesNoClick) {
    Pointer(Type::Down, {460, 300});
    Pointer(Type::Move, {280, 300});
    Pointer(Type::Up, {280, 300});
    // Panel is the parent of both cards, so it stays entered while the finger crosses from Front
    // to Back. The release is sent to Front, which was pressed, and there is no click because the
    // finger is over Back.
    EXPECT_EQ(gEvents, (Events{"Front enter 0", "Panel enter 0", "Front down 0", "Front exit 0",
                               "Back enter 0", "Front up 0", "Back exit 0", "Panel exit 0"}));
}

TEST_F(EventSystemTest, AnObjectWithoutHandlersPassesTheEventToItsParent) {
    const Events taps = Tap({530, 380});
    EXPECT_NE(std::find(taps.begin(), taps.end(), "Front click 0"), taps.end());
}

TEST_F(EventSystemTest, ADragStartsPastTheThresholdAndFollowsTheFinger) {
    Pointer(Type::Down, {50, 300}, 7);
    Pointer(Type::Move, {55, 300}, 7);  // within the 10 px threshold
    EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "Pad begin 7"), 0);
    // About 22 px from the press, so this one move both begins the drag and delivers its first
    // drag event.
    Pointer(Type::Move, {70, 310}, 7);
    Pointer(Type::Move, {90, 330}, 7);
    Pointer(Type::Up, {90, 330}, 7);
    // Seven events follow the enter and the press. The pad still gets its click because the
    // pressed and the dragged object are the same.
    const Events tail(gEvents.end() - 7, gEvents.end());
    EXPECT_EQ(tail, (Events{"Pad begin 7", "Pad drag 7", "Pad drag 7", "Pad up 7", "Pad click 7",
                            "Pad end 7", "Pad exit 7"}));
    // (15, 10) from the first dragging move plus (20, 20) from the second. The earlier 5 px are
    // missing because they came before the drag began.
    EXPECT_EQ(At<DragLog>("Canvas/Pad")->travelled, Vector2(35, 30));  // moves while dragging
}

TEST_F(EventSystemTest, ADragHandlerCanAskForEveryMovement) {
    // Set before the press, so the pad's answer is in place when the gesture begins.
    At<DragLog>("Canvas/Pad")->immediate = true;
    Pointer(Type::Down, {50, 300});
    Pointer(Type::Move, {51, 300});
    EXPECT_EQ(gEvents.back(), "Pad drag 0");
}

TEST_F(EventSystemTest, DraggingSomethingElseThanThePressedObjectCancelsTheClick) {
    // A button on the pad: the press goes to the button, the drag to the pad.
    GameObject* card = GameObject::Create("Card", nullptr, true);
    // Passing false keeps the card's local values rather than its place in the world, and the
    // anchored position of zero then centres it on the pad at (75, 300).
    card->transform().SetParent(&Rect("Canvas/Pad"), false);
    static_cast<RectTransform&>(card->transform()).SetAnchoredPosition({0, 0});
    card->AddComponent<Image>();
    int clicks = 0;
    card->AddComponent<Button>()->onClick += [&] { ++clicks; };
    Pointer(Type::Down, {75, 300});
    // 30 px is past the threshold. The card has no drag handler, so its parent Pad is dragged, and
    // that costs the button its click even though the finger returns to the press point.
    Pointer(Type::Move, {75, 330});
    Pointer(Type::Up, {75, 300});
    EXPECT_EQ(clicks, 0);
    EXPECT_NE(std::find(gEvents.begin(), gEvents.end(), "Pad drag 0"), gEvents.end());
    // The button takes the press and the click and writes nothing to the log, so Pad shows up with
    // its enter and exit alone.
    EXPECT_EQ(Tap({75, 300}), (Events{"Pad enter 0", "Pad exit 0"}));  // a still tap: the button
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, FingersAreTrackedApart) {
    Pointer(Type::Down, {50, 300}, 1);
    // A complete tap by finger 2 while finger 1 is held. It must not end or disturb the first
    // finger's press.
    Tap({460, 300}, 2);
    Pointer(Type::Move, {80, 300}, 1);
    EXPECT_EQ(gEvents.back(), "Pad drag 1");
    EXPECT_TRUE(events().IsPointerOverGameObject(1));
    // The answer follows the finger's position, not its drag: nothing lies at (700, 500), though
    // the pad's drag is still going on.
    Pointer(Type::Move, {700, 500}, 1);
    EXPECT_FALSE(events().IsPointerOverGameObject(1));
}

TEST_F(EventSystemTest, TheScriptTapHitsWhateverIsOnTop) {
    // Front's centre is (450, 300), exactly on Popup's right edge, so a point on the edge counts
    // as inside.
    EXPECT_EQ(TapAt(ScreenCenterOf(Rect("Canvas/Panel/Front"))), Object("Overlay/Popup"));
    EXPECT_EQ(TapAt({460, 300}), Object("Canvas/Panel/Front"));
    EXPECT_EQ(TapAt({700, 500}), nullptr);
    EXPECT_EQ(events().pointer(EventSystem::kSimulatedFinger), nullptr);  // the finger lifted
}

TEST(TapAtTest, WithoutTheUIModuleATapIsReported) {
    // A plain world without the UI fixture. The tap has to return null and leave a message.
    testing_support::TestWorld world;
    EXPECT_EQ(TapAt({1, 1}), nullptr);
    EXPECT_TRUE(world.log().Contains("TapAt needs the UI module"));
}

TEST_F(EventSystemTest, GroupAlphaMultipliesDownTheTree) {
    auto* outer = Object("Canvas/Panel")->AddComponent<CanvasGroup>();
    outer->alpha = 0.5f;
    auto* inner = Object("Canvas/Panel/Front")->AddComponent<CanvasGroup>();
    inner->alpha = 0.5f;
    std::vector<CanvasElement> elements;
    At<Canvas>("Canvas")->CollectElements(elements);
    std::vector<std::pair<std::string, float>> alphas;
    for (const CanvasElement& e : elements)
        alphas.emplace_back(e.graphic->gameObject().name(), e.alpha);
    // The order is the drawing order, parents before children and siblings in turn. Front gets 0.5
    // * 0.5 = 0.25 and hands it on to Icon; Pad lies outside both groups and stays at 1.
    EXPECT_EQ(alphas,
              (std::vector<std::pair<std::string, float>>{
                  {"Panel", 0.5f}, {"Back", 0.5f}, {"Front", 0.25f}, {"Icon", 0.25f}, {"Pad", 1}}));
    inner->ignoreParentGroups = true;
    // Emptied so that index 2 is Front in the new collection. Its own 0.5 now counts without
    // Panel's.
    elements.clear();
    At<Canvas>("Canvas")->CollectElements(elements);
    EXPECT_FLOAT_EQ(elements[2].alpha, 0.5f);
}
