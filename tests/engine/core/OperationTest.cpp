/*
 * Checks how a component's registered operations are called by name with a JSON argument. Picker
 * registers three one-argument methods, Op finds one through the TypeRegistry, and
 * callWithArgument converts the JSON to the parameter's type and runs the method on the given
 * Picker.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

class Picker : public Component {
public:
    int level = 0;
    float zoom = 0;
    std::string label;
    void SelectLevel(int n) { level = n; }
    void SetZoom(float z) { zoom = z; }
    void SetLabel(const std::string& s) { label = s; }
};

LONGSHOT_REGISTER_TYPE(Picker) {
    type.Base<Component>();
    type.Operation("SelectLevel", &Picker::SelectLevel);
    type.Operation("SetZoom", &Picker::SetZoom);
    type.Operation("SetLabel", &Picker::SetLabel);
}

class OperationTest : public ::testing::Test {
protected:
    Picker& MakePicker() { return *world.Create("P")->AddComponent<Picker>(); }
    // Dereferences the lookup at once, so the name must be one registered for Picker above.
    const OperationInfo& Op(const char* name) {
        return *TypeRegistry::Of<Picker>()->FindOperation(name);
    }
    TestWorld world;
};

}  // namespace

TEST_F(OperationTest, OneArgumentOperationsTakeTheirArgumentAsJson) {
    Picker& p = MakePicker();
    Op("SelectLevel").callWithArgument(p, Json(7));
    Op("SetZoom").callWithArgument(p, Json(30.5));
    Op("SetLabel").callWithArgument(p, Json("far"));
    EXPECT_EQ(p.level, 7);
    EXPECT_FLOAT_EQ(p.zoom, 30.5f);
    EXPECT_EQ(p.label, "far");
}

TEST_F(OperationTest, AnArgumentOfTheWrongKindIsRefused) {
    Picker& p = MakePicker();
    EXPECT_THROW(Op("SelectLevel").callWithArgument(p, Json("three")), FieldError);
    // The conversion fails before the method body runs, so level keeps its initial 0.
    EXPECT_EQ(p.level, 0);
}

TEST_F(OperationTest, CallingByNameWithoutTheArgumentIsLoggedNotRun) {
    Picker& p = MakePicker();
    EXPECT_FALSE(p.CallOperation("SelectLevel"));
    EXPECT_TRUE(world.log().Contains("Operation \"SelectLevel\" of Picker needs an argument"));
    p.Invoke("SelectLevel", 0.1f);
    // Checked before any step: the refusal comes from the Invoke call itself. The half second that
    // follows outlasts the 0.1 s delay, so a late call would show in level.
    EXPECT_TRUE(
        world.log().Contains("Trying to Invoke method: Picker.SelectLevel couldn't be called."));
    world.StepSeconds(0.5);
    EXPECT_EQ(p.level, 0);
}
