// UI enumerations and indices read from scene files stay inside their tables.
#include "tests/engine/ui/UIFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;
using namespace engine::ui;

// Adds nothing to the fixture and exists to give these tests their own suite name.
class FieldReadTest : public ui_testing::UITest {};

// The values sit just past the table, below zero and far beyond it. Enumerations report an unknown
// value, while fillOrigin is a plain index and reports its range.
TEST_F(FieldReadTest, OutOfTableValuesAreNamedAndTheDefaultStays) {
    struct Case {
        const char* component;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"type": "Text", "fontStyle": 4})", "X: Text.fontStyle: unknown value 4"},
        {R"({"type": "Text", "fontStyle": -1})", "X: Text.fontStyle: unknown value -1"},
        {R"({"type": "Text", "fontStyle": 99})", "X: Text.fontStyle: unknown value 99"},
        {R"({"type": "Text", "fontStyle": 100000})", "X: Text.fontStyle: unknown value 100000"},
        {R"({"type": "Text", "alignment": 9})", "X: Text.alignment: unknown value 9"},
        {R"({"type": "Image", "fillOrigin": 4})", "X: Image.fillOrigin: number out of range: 4 (0 to 3)"},
        {R"({"type": "Image", "fillMethod": -2})", "X: Image.fillMethod: unknown value -2"},
    };
    for (const Case& c : cases) {
        // Without this, a message left by an earlier case could satisfy the check for a later one.
        world.log().Clear();
        // A bad value must not fail the load; the field is reported and skipped.
        ASSERT_TRUE(Load(std::string(R"({"objects": [{"name": "X", "rect": true, "components": [)") +
                         c.component + "]}]}"))
            << c.component;
        EXPECT_TRUE(world.log().Contains(c.expected)) << "missing: " << c.expected;
        // Each case has one of the two components, so the lookup for the other gives null and its
        // checks are skipped.
        if (const auto* text = At<Text>("X")) {
            EXPECT_EQ(text->fontStyle, Text::FontStyle::Normal);
            // Finding a font shows that the style left in place can really be used.
            EXPECT_NE(text->activeFont(), nullptr);
        }
        if (const auto* image = At<Image>("X")) {
            EXPECT_EQ(image->fillOrigin, 0);
        }
    }
}

}  // namespace
