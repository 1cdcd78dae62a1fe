/*
 * Feeds hand-built SDL events to the input module and checks what the game then reads. The helpers
 * fill in just the fields a test needs and pass the event to HandleSdlEvent; the result shows
 * after the next Frame. Along the way key symbols become key codes, y is flipped to count from the
 * bottom, and finger positions are scaled to the screen size that the fixture sets.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "tests/engine/input/InputFixture.h"

namespace engine::test {
namespace {

// SDL events as the window hands them over; no window exists, so points are pixels.
class SdlEventTest : public InputTest {
protected:
    SdlEventTest() { Screen::SetSize(800, 600); }
    // The screen size is static and outlives the test, so it is put back for whatever runs next in
    // this process.
    ~SdlEventTest() override { Screen::SetSize(1280, 720); }

    void Key(SDL_Keycode sym, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        input.HandleSdlEvent(e);
    }
    // With `which` left at 0 the event comes from an ordinary mouse; SDL_TOUCH_MOUSEID marks one
    // that SDL made from a touch.
    void Button(Uint8 button, bool down, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        input.HandleSdlEvent(e);
    }
    void Motion(int x, int y, int xrel, int yrel, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = xrel;
        e.motion.yrel = yrel;
        input.HandleSdlEvent(e);
    }
    // SDL gives finger positions as fractions of the window from its top left, not as pixels. The
    // default device only has to differ from SDL_MOUSE_TOUCHID.
    void Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        input.HandleSdlEvent(e);
    }
};

TEST_F(SdlEventTest, KeysMapToTheirNamesAndRepeatsAreNoPresses) {
    const struct {
        SDL_Keycode sym;
        KeyCode key;
    } cases[] = {
        {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_AC_BACK, KeyCode::Escape},
        {SDLK_LSHIFT, KeyCode::LeftShift},
        {SDLK_SPACE, KeyCode::Space},
        {SDLK_r, KeyCode::R},
        {SDLK_z, KeyCode::Z},
        {SDLK_4, KeyCode::Alpha4},
        {SDLK_F5, KeyCode::F5},
        {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_RETURN, KeyCode::Return},
    };
    for (const auto& c : cases) {
        Key(c.sym, true);
        Frame();
        EXPECT_TRUE(Input::GetKeyDown(c.key)) << KeyCodeName(c.key);
        // The third argument marks a repeat, as SDL sends while a key stays down.
        Key(c.sym, true, true);
        Frame();
        EXPECT_FALSE(Input::GetKeyDown(c.key)) << KeyCodeName(c.key) << " repeated";
        Key(c.sym, false);
        Frame();
        EXPECT_TRUE(Input::GetKeyUp(c.key)) << KeyCodeName(c.key);
    }
    Key(SDLK_CAPSLOCK, true);
    Frame();
    EXPECT_FALSE(Input::anyKey()) << "a key the game has no name for";
}

TEST_F(SdlEventTest, MouseButtonsCountLeftRightMiddleFromZero) {
    // SDL numbers the middle button before the right one, so the order has to be swapped and not
    // just shifted by one.
    const struct {
        Uint8 sdl;
        int button;
    } cases[] = {{SDL_BUTTON_LEFT, 0},
                 {SDL_BUTTON_RIGHT, 1},
                 {SDL_BUTTON_MIDDLE, 2},
                 {SDL_BUTTON_X1, 3},
                 {SDL_BUTTON_X2, 4}};
    for (const auto& c : cases) {
        Button(c.sdl, true, 10, 10);
        Frame();
        EXPECT_TRUE(Input::GetMouseButtonDown(c.button)) << c.button;
        Button(c.sdl, false, 10, 10);
        Frame();
        EXPECT_TRUE(Input::GetMouseButtonUp(c.button)) << c.button;
    }
}

TEST_F(SdlEventTest, TheMousePositionCountsFromTheBottomLeft) {
    // With a height of 600 the lowest row is 0, so y is 599 - 50 = 549. The relative motion is
    // scaled by 0.1 and its y flipped: (4, -3) gives 0.4 and 0.3.
    Motion(100, 50, 4, -3);
    Frame();
    EXPECT_EQ(Input::mousePosition(), (Vector3{100, 549, 0}));
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 0.4f, 1e-5f);
    EXPECT_NEAR(Input::GetAxis("Mouse Y"), 0.3f, 1e-5f) << "moving up the screen is positive";
}

TEST_F(SdlEventTest, AClickLandsFingerZeroWhereTheButtonWent) {
    Button(SDL_BUTTON_LEFT, true, 400, 0);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{400, 599}));
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0) << "a click is no motion";
}

TEST_F(SdlEventTest, FingersBecomeTouchesInScreenPixelsWithSmallIds) {
    // On the 800 by 600 screen x is 0.25 * 800 = 200 and y is (1 - 0.75) * 600 = 150. SDL's large
    // finger ids are replaced by the lowest free numbers, here 0 and 1.
    Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.75f);
    Finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{200, 150}));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);

    Finger(SDL_FINGERUP, 9001, 0.25f, 0.75f);
    // Going from 0.5 to 0.75 of the width is 600 - 400 = 200 pixels.
    Finger(SDL_FINGERMOTION, 42, 0.75f, 0.5f);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, (Vector2{200, 0}));

    // The ended touch drops out and frees id 0, which the new finger takes. It is still listed
    // second, since the order is that of landing and not of ids.
    Finger(SDL_FINGERDOWN, 77, 0.1f, 0.1f);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0) << "the lowest free id";
}

TEST_F(SdlEventTest, SdlCopiesBetweenMouseAndTouchAreDropped) {
    // SDL can mirror touch as mouse and mouse as touch. The module does its own simulation, so
    // letting these copies through would count one action twice.
    Button(SDL_BUTTON_LEFT, true, 10, 10, SDL_TOUCH_MOUSEID);
    Motion(20, 20, 10, 10, SDL_TOUCH_MOUSEID);
    Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);
    Frame();
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlEventTest, LosingTheFocusLetsGoOfEverythingHeld) {
    Key(SDLK_w, true);
    Button(SDL_BUTTON_LEFT, true, 10, 10);
    Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
    Frame();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // No release events follow once the focus is gone, so the module has to make them itself or
    // the keys would stay held.
    input.HandleSdlEvent(e);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(Input::anyKey());
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    // The cancelled touch is reported for one frame only, and the axis needs several more to ease
    // back to 0.
    world.Step(kFrame, 10);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0);
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
}  // namespace engine::test
