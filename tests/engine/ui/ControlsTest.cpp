/*
 * Presses, drags and taps a scene of buttons, a slider and a toggle, and checks which operations
 * run, in what order and how the controls look afterwards. The scene binds control events by name
 * to operations of the Menu component on the Canvas, which logs its calls for the tests to
 * compare. Most tests send pointer events straight to the UI at screen positions worked out from
 * the scene's rectangles. The last two inject touches and mouse events into an input module
 * instead, and those need a world step before the controls see them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;
using namespace engine::ui;
using Type = engine::ui::PointerEvent::Type;

namespace {

// Stands in for a screen controller whose operations the controls are bound to.
class Menu : public Component {
public:
    // One log for all the bindings, so comparing the whole vector checks the order of calls and
    // that nothing extra ran.
    std::vector<std::string> calls;
    // Holds the last value the slider passed. It is kept out of calls, so a log comparison needs
    // no formatted floats.
    float zoom = 0;
    void BtnPlay() { calls.push_back("BtnPlay"); }
    void BtnLevel(int n) { calls.push_back("BtnLevel " + std::to_string(n)); }
    void PointerDown_Fire() { calls.push_back("Fire"); }
    // The slider is bound to this and to UpdateSliderValue, which takes no argument. Together they
    // show that a value event can call both kinds of operation.
    void HandleSliderValue(float v) { zoom = v; }
    void UpdateSliderValue() { calls.push_back("UpdateSliderValue"); }
    void HandleSound(bool on) { calls.push_back(on ? "sound on" : "sound off"); }
};

// The strings are the names that "operation" in the scene is matched against, so a rename here
// must be made in the scene JSON too.
LONGSHOT_REGISTER_TYPE(Menu) {
    type.Base<Component>();
    type.Operation("BtnPlay", &Menu::BtnPlay);
    type.Operation("BtnLevel", &Menu::BtnLevel);
    type.Operation("PointerDown_Fire", &Menu::PointerDown_Fire);
    type.Operation("HandleSliderValue", &Menu::HandleSliderValue);
    type.Operation("UpdateSliderValue", &Menu::UpdateSliderValue);
    type.Operation("HandleSound", &Menu::HandleSound);
}

// Play (200×80) at the centre; Level3 below it; Fire at the bottom-right; a 400-unit zoom
// slider near the top whose handle area is its own rectangle; a sound toggle at the top-left.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}, {"type": "Menu"}],
   "children": [
    {"name": "Play", "rect": true, "transform": {"sizeDelta": [200, 80]},
     "components": [{"type": "Image", "color": "#3080ff"}, {"type": "Button",
       "colors": {"pressedColor": [0.5, 0.5, 0.5, 1], "fadeDuration": 0.1},
       "onClick": [{"target": "Canvas", "component": "Menu", "operation": "BtnPlay"}]}]},
    {"name": "Level3", "rect": true, "transform": {"sizeDelta": [100, 60],
      "anchoredPosition": [0, -120]},
     "components": [{"type": "Image"}, {"type": "Button",
       "onClick": [{"target": "Canvas", "operation": "BtnLevel", "argument": 3}]}]},
    {"name": "Fire", "rect": true, "transform": {"anchorMin": [1, 0], "anchorMax": [1, 0],
      "pivot": [1, 0], "sizeDelta": [120, 120]},
     "components": [{"type": "Image"}, {"type": "Button",
       "onPointerDown": [{"target": "Canvas", "operation": "PointerDown_Fire"}]}]},
    {"name": "Zoom", "rect": true, "transform": {"sizeDelta": [400, 40],
      "anchoredPosition": [0, 200]},
     "components": [{"type": "Image"}, {"type": "Slider", "minValue": 10, "maxValue": 60,
       "value": 30, "fillRect": "Canvas/Zoom/Fill", "handleRect": "Canvas/Zoom/Handle",
       "onValueChanged": [{"target": "Canvas", "operation": "HandleSliderValue"},
                          {"target": "Canvas", "operation": "UpdateSliderValue"}]}],
     "children": [
      {"name": "Fill", "rect": true, "transform": {"anchorMin": [0, 0], "sizeDelta": [0, 0]},
       "components": [{"type": "Image"}]},
      {"name": "Handle", "rect": true, "transform": {"sizeDelta": [30, 0]},
       "components": [{"type": "Image"}]}]},
    {"name": "Sound", "rect": true, "transform": {"anchorMin": [0, 1], "anchorMax": [0, 1],
      "pivot": [0, 1], "sizeDelta": [60, 60]},
     "components": [{"type": "Image"}, {"type": "Toggle", "graphic": "Canvas/Sound/Check",
       "onValueChanged": [{"target": "Canvas", "operation": "HandleSound"}]}],
     "children": [{"name": "Check", "rect": true, "components": [{"type": "Image"}]}]}]}]})";

class ControlsTest : public ui_testing::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        ASSERT_TRUE(Load(kScene));
        // Looked up after Load, since the component comes from the scene. The scene object owns
        // it, so a test that destroys it or loads another scene must not use this pointer
        // afterwards.
        menu = At<Menu>("Canvas");
    }
    Menu* menu = nullptr;
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(ControlsTest, ButtonsCallTheirBoundOperations) {
    // The screen is 800x600 with y up, so Play's centre is (400, 300). Level3 is anchored 120
    // lower, which puts its centre at (400, 180).
    TapAt({400, 300});
    TapAt({400, 180});
    // The 3 comes from the binding's "argument" in the scene; the click itself carries no number.
    EXPECT_EQ(menu->calls, (Calls{"BtnPlay", "BtnLevel 3"}));
}

TEST_F(ControlsTest, PointerDownBindingsRunOnThePressClickBindingsOnTheRelease) {
    // Fire is 120 square with its pivot in the bottom-right corner, so it covers 680..800 by
    // 0..120 and its centre is (740, 60).
    Pointer(Type::Down, {740, 60});
    EXPECT_EQ(menu->calls, (Calls{"Fire"}));
    // A second pointer id, because pointer 0 is still held on Fire. The press on Play adds nothing
    // to the log, as Play has a click binding and no press binding.
    Pointer(Type::Down, {400, 300}, 1);
    EXPECT_EQ(menu->calls, (Calls{"Fire"}));
    Pointer(Type::Up, {400, 300}, 1);
    EXPECT_EQ(menu->calls, (Calls{"Fire", "BtnPlay"}));
}

TEST_F(ControlsTest, CodeHandlersRunAfterTheSceneBindings) {
    // The handler writes to the same log as the scene binding, which makes the order of the two
    // visible.
    At<Button>("Canvas/Play")->onClick += [&] { menu->calls.push_back("code"); };
    TapAt({400, 300});
    EXPECT_EQ(menu->calls, (Calls{"BtnPlay", "code"}));
}

TEST_F(ControlsTest, ControlsThatAreNotInteractableDoNothing) {
    // Covers both ways to switch a control off: Play by its own flag, Fire by a CanvasGroup added
    // to its object.
    At<Button>("Canvas/Play")->interactable = false;
    TapAt({400, 300});
    auto* group = Object("Canvas/Fire")->AddComponent<CanvasGroup>();
    group->interactable = false;
    TapAt({740, 60});
    EXPECT_TRUE(menu->calls.empty());
    // 0.2 s outlasts the 0.1 s fade, so the tint has reached its end value. Play's "colors" leave
    // out the disabled colour, so the default from ColorBlock applies.
    world.Step(0.2);
    EXPECT_EQ(At<Image>("Canvas/Play")->tint(), ColorBlock{}.disabledColor);
}

TEST_F(ControlsTest, APressedButtonFadesToItsPressedTintInRealTime) {
    Image* image = At<Image>("Canvas/Play");
    Pointer(Type::Down, {400, 300});
    // Half of the 0.1 s fade: 1 + (0.5 - 1) * 0.5 = 0.75.
    world.Step(0.05);
    EXPECT_NEAR(image->tint().r, 0.75f, 0.02f);  // half-way from white to 0.5
    Time::SetTimeScale(0);                       // a paused game still shows presses
    // The remaining half of the fade has to finish on unscaled time; on scaled time the tint would
    // stay near 0.75.
    world.Step(0.1);
    EXPECT_EQ(image->tint(), (Color{0.5f, 0.5f, 0.5f, 1}));
    Pointer(Type::Up, {400, 300});
    world.Step(0.2);
    EXPECT_EQ(image->tint(), Color::White());
    // The time scale is static and outlives this test, so it goes back to 1 for the tests that
    // follow. The checks above are EXPECTs, which don't return early and skip this line.
    Time::SetTimeScale(1);
}

TEST_F(ControlsTest, BadBindingsAreReportedWithTheirPlace) {
    // Three of the four bindings are wrong: a misspelt operation, a missing target and a missing
    // argument. Loading still has to succeed, with one message for each.
    ASSERT_TRUE(world.LoadSceneJson(R"({"objects": [
      {"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}, {"type": "Menu"}],
       "children": [{"name": "B", "rect": true, "components": [{"type": "Image"},
         {"type": "Button", "onClick": [
           {"target": "Canvas", "component": "Menu", "operation": "BtnPlya"},
           {"target": "Nowhere", "operation": "BtnPlay"},
           {"target": "Canvas", "operation": "BtnLevel"},
           {"target": "Canvas", "operation": "BtnPlay"}]}]}]}]})"));
    // The message names the file, the object's path and the event, so the binding can be found in
    // the scene text.
    EXPECT_TRUE(world.log().Contains(
        "test.json: Canvas/B: Button.onClick: \"Canvas\" has no operation Menu.BtnPlya"));
    EXPECT_TRUE(world.log().Contains("no object at \"Nowhere\""));
    EXPECT_TRUE(world.log().Contains("operation BtnLevel needs an \"argument\""));
    EXPECT_EQ(At<Button>("Canvas/B")->onClickCalls.size(), 1u);  // the good one stays
}

TEST_F(ControlsTest, ABindingWhoseTargetIsGoneIsLoggedWhenCalled) {
    // The binding was valid when the scene loaded, so this failure can show up no earlier than the
    // call. The step lets the destruction take effect before the tap.
    Destroy(Object("Canvas")->GetComponent<Menu>());
    world.Step();
    TapAt({400, 300});
    EXPECT_TRUE(world.log().Contains("UI call Menu.BtnPlay: not found on \"Canvas\""));
}

TEST_F(ControlsTest, SliderValueFollowsTheFingerAndReachesTheBoundOperations) {
    Slider* zoom = At<Slider>("Canvas/Zoom");
    EXPECT_FLOAT_EQ(zoom->value(), 30);
    // The range is 10..60, so 30 sits at (30 - 10) / 50 = 0.4 of the track. The fill ends there
    // and the handle is anchored there.
    EXPECT_FLOAT_EQ(Rect("Canvas/Zoom/Fill").anchorMax().x, 0.4f);
    EXPECT_FLOAT_EQ(Rect("Canvas/Zoom/Handle").anchorMin().x, 0.4f);
    // A press on the track moves the value at once, without a drag: 10 + 0.25 * 50 = 22.5.
    Pointer(Type::Down, {300, 500});  // a quarter along the 200..600 track
    EXPECT_FLOAT_EQ(zoom->value(), 22.5f);
    EXPECT_FLOAT_EQ(menu->zoom, 22.5f);
    // Two units of a 400-unit track are 0.005 of the range, so the value rises by 0.25.
    Pointer(Type::Move, {302, 500});  // sliders follow every movement, no threshold
    EXPECT_NEAR(zoom->value(), 22.75f, 1e-4f);
    // x = 900 is off the slider and off the screen, but the held finger keeps driving the slider,
    // and the value stops at the maximum.
    Pointer(Type::Move, {900, 500});  // past the end
    Pointer(Type::Up, {900, 500});
    EXPECT_FLOAT_EQ(zoom->value(), 60);
    EXPECT_FLOAT_EQ(Rect("Canvas/Zoom/Fill").anchorMax().x, 1);
    // One call each for the press and the two moves. The release comes at an unchanged value and
    // adds none.
    EXPECT_EQ(std::count(menu->calls.begin(), menu->calls.end(), "UpdateSliderValue"), 3);
}

TEST_F(ControlsTest, SliderValuesStayInRangeAndNotifyOnlyOnChange) {
    Slider* zoom = At<Slider>("Canvas/Zoom");
    int changes = 0;
    zoom->onValueChanged += [&](float) { ++changes; };
    // 30 is already the value, so nothing has changed and no handler runs.
    zoom->SetValue(30);
    zoom->SetValueWithoutNotify(40);
    EXPECT_EQ(changes, 0);
    // Clamped from 100 to 60. That differs from the 40 set silently before, so it counts as the
    // first change.
    zoom->SetValue(100);
    EXPECT_FLOAT_EQ(zoom->value(), 60);
    zoom->wholeNumbers = true;
    // Rounded to 33, the second change.
    zoom->SetValue(33.4f);
    EXPECT_FLOAT_EQ(zoom->value(), 33);
    // Lowering the maximum pulls the value down with it but doesn't notify, so the count below
    // stays at 2.
    zoom->maxValue = 20;
    EXPECT_FLOAT_EQ(zoom->value(), 20);
    EXPECT_EQ(changes, 2);
}

TEST_F(ControlsTest, ToggleFlipsOnClickAndShowsItsMark) {
    Toggle* sound = At<Toggle>("Canvas/Sound");
    EXPECT_TRUE(sound->isOn());
    // Sound is 60 square and hangs from the top-left corner, so its centre is (30, 570).
    TapAt({30, 570});
    EXPECT_FALSE(sound->isOn());
    // The mark is hidden by disabling its Image; the Check object itself is left alone.
    EXPECT_FALSE(At<Image>("Canvas/Sound/Check")->enabled());
    TapAt({30, 570});
    EXPECT_EQ(menu->calls, (Calls{"sound off", "sound on"}));
    EXPECT_TRUE(At<Image>("Canvas/Sound/Check")->enabled());
}

namespace {

// Adds an input module to the control scene, so presses travel from injected device events through
// the engine to the controls.
class ControlsWithInputTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // Added after the base SetUp, which prepares the world and the scene. The engine keeps the
        // module; this is a plain pointer to it.
        input = &world.engine().AddModule<InputModule>();
    }
    InputModule* input = nullptr;
};

}  // namespace

TEST_F(ControlsWithInputTest, FingersFromInputReachTheControls) {
    // Finger ids come from the input side and don't start at 0, so the controls must not assume
    // that they do.
    input->InjectTouch(4, TouchPhase::Began, {740, 60});
    world.Step();
    EXPECT_EQ(menu->calls, (Calls{"Fire"}));
    // One finger lifts and another lands before the same step. Both have to be handled, and
    // lifting from Fire must not run its press binding again.
    input->InjectTouch(4, TouchPhase::Ended, {740, 60});
    input->InjectTouch(5, TouchPhase::Began, {400, 300});
    world.Step();
    input->InjectTouch(5, TouchPhase::Ended, {400, 300});
    world.Step(1.0 / 60, 2);
    EXPECT_EQ(menu->calls, (Calls{"Fire", "BtnPlay"}));
}

TEST_F(ControlsWithInputTest, AMouseClickIsOneClick) {
    input->InjectMouseMove({400, 300});
    world.Step();
    // The button goes down and up in separate frames, as a real click does.
    input->InjectMouseButton(0, true);
    world.Step();
    input->InjectMouseButton(0, false);
    world.Step(1.0 / 60, 2);
    // A single entry shows that the mouse isn't also delivered as a second pointer, which would
    // press Play twice.
    EXPECT_EQ(menu->calls, (Calls{"BtnPlay"}));
    input->InjectMouseMove({400, 180});
    world.Step();
    world.Step(0.2);  // the highlight fades in from the frame the mouse arrived
    // No button is held here: hovering is enough for the highlight. Level3 sets no colours of its
    // own, so the default applies.
    EXPECT_EQ(At<Image>("Canvas/Level3")->tint(), ColorBlock{}.highlightedColor);
}
