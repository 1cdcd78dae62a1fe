/*
 * Gives UI tests a world with the UI module and short ways to load a scene, reach its objects by
 * path and feed pointer events. A test calls Load first, then looks things up through Object, At
 * or Rect, and sends input with Pointer. All of them work on the one world member and its active
 * scene.
 */
#pragma once
#include <gtest/gtest.h>

#include <string_view>

#include "engine/platform/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIModule.h"
#include "tests/support/TestWorld.h"

namespace ui_testing {

// An engine with the UI module on an 800×600 screen; scenes come as JSON text.
class UITest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Screen::SetSize(800, 600);
        world.engine().AddModule<engine::ui::UIModule>();
    }

    bool Load(std::string_view json) {
        const bool loaded = world.LoadSceneJson(json);
        // Runs one frame so that tests see the scene after an update, not just as parsed.
        world.Step();
        return loaded;
    }
    engine::GameObject* Object(std::string_view path) {
        return world.engine().activeScene().FindPath(path);
    }
    template <class T>
    T* At(std::string_view path) {
        // A missing object and a missing component both come back as null.
        engine::GameObject* go = Object(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
    engine::ui::RectTransform& Rect(std::string_view path) {
        engine::ui::RectTransform* rt = At<engine::ui::RectTransform>(path);
        EXPECT_NE(rt, nullptr) << path;
        return *rt;
    }
    engine::ui::EventSystem& events() {
        return world.engine().GetModule<engine::ui::UIModule>()->eventSystem();
    }
    void Pointer(engine::ui::PointerEvent::Type type, engine::Vector2 at, int id = 0) {
        events().Inject({type, id, at, true});
    }

    testing_support::TestWorld world;
};

}  // namespace ui_testing
