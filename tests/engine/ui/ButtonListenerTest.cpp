#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using engine::ui::Button;
using testing_support::TestWorld;

namespace {

// Counts the clicks of a button it is handed before it wakes; keeps a plain subscription too,
// as code that holds one across frames does.
class ClickCounter : public Component {
public:
    Ref<Button> button;
    Subscription held;
    int clicks = 0;

    void Awake() override {
        ListenWhileEnabled(button->onClick, &ClickCounter::OnClick);
        held = button->onPointerDown.Subscribe([] {});
    }
    void OnClick() { ++clicks; }
};

class ButtonListenerTest : public ::testing::Test {
protected:
    ClickCounter* MakeCounter() {
        GameObject* go = world.Create("Counter");
        go->SetActive(false);
        auto* counter = go->AddComponent<ClickCounter>();
        counter->button = button;
        go->SetActive(true);
        return counter;
    }

    TestWorld world;
    Button* button = world.Create("BtnPlay")->AddComponent<Button>();
};

TEST_F(ButtonListenerTest, AButtonDestroyedBeforeItsListenerLeavesItSafe) {
    ClickCounter* counter = MakeCounter();
    button->Press();
    EXPECT_EQ(counter->clicks, 1);
    Destroy(&button->gameObject());
    world.Step();
    EXPECT_FALSE(counter->held);
    counter->SetEnabled(false);
    counter->SetEnabled(true);
    Destroy(&counter->gameObject());
    world.Step();  // frees the counter and its subscriptions, after the button's events
}

TEST_F(ButtonListenerTest, AListenerDestroyedBeforeItsButtonIsNeverCalled) {
    ClickCounter* counter = MakeCounter();
    Destroy(&counter->gameObject());
    button->Press();  // marked: no callback after the mark
    world.Step();
    EXPECT_FALSE(button->onClick.HasListeners());
    EXPECT_FALSE(button->onPointerDown.HasListeners());
    button->Press();
}

}  // namespace
