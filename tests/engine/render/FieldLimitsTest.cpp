// Sizes and values read from scene files are held to what an asset can need.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Texture2D.h"
#include "tests/support/TestWorld.h"

namespace {

using namespace engine;
using namespace engine::render;

class FieldLimitsTest : public ::testing::Test {
protected:
    void SetUp() override { SetDevice(nullptr); }
    // Wraps one component in a scene with a single object X, loads it and returns the component,
    // or null when the object or component is absent. A failed load is recorded without stopping
    // the test, so callers that use the pointer assert it first. The name X is also what the
    // expected log lines begin with.
    template <class T>
    T* Load(const std::string& component) {
        EXPECT_TRUE(world.LoadSceneJson(R"({"objects": [{"name": "X", "components": [)" +
                                        component + "]}]}"));
        GameObject* go = world.engine().activeScene().FindPath("X");
        return go ? go->GetComponent<T>() : nullptr;
    }
    testing_support::TestWorld world;
};

TEST_F(FieldLimitsTest, ProceduralMeshSizesAreCappedWithALine) {
    struct Case {
        const char* mesh;
        const char* expected;
        size_t maxVertices;
    };
    // The vertex limits follow from the capped sizes, with one extra row and column to close the
    // grid: a sphere of 1024 segments and 4 rings has at most 1025 * 5 vertices. The capsule
    // allows 9 columns of 2 * 1025 rows. They are upper limits, so a builder may use fewer.
    const Case cases[] = {
        {R"({"type": "Sphere", "segments": 1500, "rings": 4})",
         "X: MeshFilter.mesh.segments: 1500 is outside 0 to 1024; 1024 is used", 1025 * 5},
        {R"({"type": "Capsule", "segments": 8, "rings": 2147483647})",
         "X: MeshFilter.mesh.rings: 2147483647 is outside 0 to 1024; 1024 is used", 9 * 2050},
        {R"({"type": "Plane", "subdivisions": 1100})",
         "X: MeshFilter.mesh.subdivisions: 1100 is outside 0 to 1024; 1024 is used", 1025 * 1025},
    };
    for (const Case& c : cases) {
        // Cleared so that a message from the previous case cannot satisfy this one.
        world.log().Clear();
        auto* filter = Load<MeshFilter>(std::string(R"({"type": "MeshFilter", "mesh": )") + c.mesh + "}");
        ASSERT_NE(filter, nullptr);
        ASSERT_NE(filter->mesh, nullptr) << c.mesh;
        EXPECT_LE(filter->mesh->vertices().size(), c.maxVertices) << c.mesh;
        EXPECT_TRUE(world.log().Contains(c.expected)) << "missing: " << c.expected;
    }
}

TEST_F(FieldLimitsTest, BuildersTakeAtMostTheCapWhateverTheyAreAsked) {
    // The builders are called directly here, without the scene loader that logs and caps, so they
    // have to hold the limit themselves. At the largest int, even adding one for the closing
    // column would overflow if it came before the cap.
    constexpr int kHuge = std::numeric_limits<int>::max();
    EXPECT_LE(BuildSphere({.segments = kHuge, .rings = 2})->vertices().size(), 1025u * 3);
    EXPECT_LE(BuildCylinder({.segments = kHuge, .caps = false})->vertices().size(), 1025u * 2);
    EXPECT_LE(BuildPlane({.subdivisions = kHuge})->vertices().size(), 1025u * 1025);
}

TEST_F(FieldLimitsTest, ParticleRatesAndCountsAreFiniteAndCapped) {
    // Both fields are checked in all rows, so a row that sets one also shows that the other keeps
    // its default of 10 or 1000.
    struct Case {
        const char* fields;
        const char* expected;
        float rate;
        int maxParticles;
    };
    // Two kinds of bad number behave differently. 1e39 does not fit in a float, so it is rejected
    // and the default 10 stays. 1e9 fits but exceeds the range, so it is lowered to 100000, and -5
    // is raised to 0.
    const Case cases[] = {
        {R"("rateOverTime": 1e39)", "X: ParticleSystem.rateOverTime: number out of range", 10, 1000},
        {R"("rateOverTime": 1e9)",
         "X: ParticleSystem.rateOverTime: 1000000000.0 is outside 0.0 to 100000.0; 100000.0 is used",
         100000, 1000},
        {R"("rateOverTime": -5)", "X: ParticleSystem.rateOverTime: -5 is outside 0.0 to 100000.0", 0,
         1000},
        {R"("maxParticles": 2000000000)",
         "X: ParticleSystem.maxParticles: 2000000000 is outside 0 to 100000; 100000 is used", 10,
         100000},
    };
    for (const Case& c : cases) {
        world.log().Clear();
        auto* ps = Load<ParticleSystem>(std::string(R"({"type": "ParticleSystem", "playOnAwake": false, )") +
                                        c.fields + "}");
        ASSERT_NE(ps, nullptr);
        EXPECT_EQ(ps->rateOverTime, c.rate) << c.fields;
        EXPECT_EQ(ps->maxParticles, c.maxParticles) << c.fields;
        EXPECT_TRUE(world.log().Contains(c.expected)) << "missing: " << c.expected;
    }
    // The cap also reaches counts nested inside the burst list, where the largest int becomes
    // kMaxParticles.
    auto* ps = Load<ParticleSystem>(
        R"({"type": "ParticleSystem", "bursts": [{"time": 0, "count": 2147483647}]})");
    ASSERT_EQ(ps->bursts.size(), 1u);
    EXPECT_EQ(ps->bursts[0].count, kMaxParticles);
}

TEST_F(FieldLimitsTest, AnImageHeaderClaimingHugeSizesIsRefusedBeforeDecoding) {
    // A PNG signature and header of 16000 x 16000 pixels: a few bytes asking for 1 GB.
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D',
                                'R', 0, 0, 0x3e, 0x80, 0, 0, 0x3e, 0x80, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    // The unequal size 2 x 3 makes it visible if a refused image changes either dimension: the
    // texture must keep what it had.
    Texture2D texture(2, 3);
    EXPECT_FALSE(texture.LoadImage(png));
    EXPECT_TRUE(world.log().Contains("An image of 16000 x 16000 pixels is larger than 8192 on a side"));
    EXPECT_EQ(texture.width(), 2);
    EXPECT_EQ(texture.height(), 3);
}

TEST_F(FieldLimitsTest, OnlyPngAndJpegSignaturesAreDecoded) {
    // 18 bytes of a TGA header claiming 4112 x 4112 pixels, which the decoder would fill.
    const std::vector<uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x10, 0x10, 0x10, 32, 0};
    Texture2D texture(2, 3);
    // The refusal depends on the leading signature, before any size in the header is acted on.
    EXPECT_FALSE(texture.LoadImage(tga));
    EXPECT_EQ(texture.width(), 2);
}

TEST_F(FieldLimitsTest, JpegHuffmanTablesOfTooManyCodesAreRefused) {
    // Tables whose 16 counts add up past 256: the decoder would write past its 257 code sizes.
    std::vector<uint8_t> whole = {0xff, 0xd8, 0xff, 0xc4, 0x00, 0x13, 0x00};
    // Two counts of 255 already add up to 510, well past the limit of 256, although each fits its
    // byte.
    for (int i = 0; i < 16; ++i) whole.push_back(i < 2 ? 0xff : 0);
    whole.insert(whole.end(), {0xff, 0xd9});
    // A length past the end of the file: the missing counts read as 0, the present ones count.
    const std::vector<uint8_t> cut = {0xff, 0xd8, 0xff, 0xff, 0xc4, 0x52, 0x00, 0x00,
                                      0x02, 0x00, 0x00, 0x02, 0x08, 0x01, 0xff, 0xd8, 0x24};
    for (const auto& jpeg : {whole, cut}) {
        // Both inputs must produce the message on their own, so the first one's line is removed
        // before the second is tried.
        world.log().Clear();
        Texture2D texture(2, 3);
        EXPECT_FALSE(texture.LoadImage(jpeg));
        EXPECT_TRUE(world.log().Contains("A JPEG with Huffman tables of more than 256 codes is refused"));
        EXPECT_EQ(texture.width(), 2);
    }
}

TEST_F(FieldLimitsTest, ALightsTypeIsSetThroughLightType) {
    // In scene files "type" names the component, so the light's own kind needs a separate key. The
    // absence of an "unknown field" line shows that this key is recognized.
    auto* light = Load<Light>(R"({"type": "Light", "lightType": "Directional"})");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->type, LightType::Directional);
    EXPECT_FALSE(world.log().Contains("unknown field"));
    world.log().Clear();
    // The value must be a name: a number is reported even though it is valid JSON.
    Load<Light>(R"({"type": "Light", "lightType": 3})");
    EXPECT_TRUE(world.log().Contains("X: Light.lightType: unknown value 3"));
}

}  // namespace
