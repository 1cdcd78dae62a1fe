// Static renderers go through the grid; what a camera draws of them must be what the walk of
// every renderer would draw.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <string>
#include <vector>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/StaticRendererGrid.h"
#include "tests/support/TestWorld.h"

namespace {

using namespace engine;
using namespace engine::render;

constexpr int kHiddenLayer = 5;

// Frames go through a counting device, so the tests compare numbers of instances and triangles,
// not pixels. Field() fills the world, Look() aims the one camera and steps a frame, and
// StaticRenderers() shows what the grid holds.
class StaticRendererGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDevice(CreateCountingDevice());
        Screen::SetSize(640, 360);
        module_ = &world_.engine().AddModule<RenderModule>();
        camera_ = world_.Create("Camera")->AddComponent<Camera>();
        camera_->farClipPlane = 300;
        camera_->cullingMask = LayerMask(~(1 << kHiddenLayer));
    }
    void TearDown() override { SetDevice(nullptr); }

    // A field of boxes across many cells, some of them large, some on the hidden layer.
    std::vector<MeshRenderer*> Field(bool makeStatic) {
        const auto small = MeshFromDefinition({.type = "Box"});
        const auto large = MeshFromDefinition({.type = "Box", .size = {40, 6, 40}});
        std::vector<MeshRenderer*> renderers;
        for (int x = -10; x <= 10; ++x)
            for (int z = -10; z <= 10; ++z) {
                GameObject* go = world_.Create("Box");
                // The remainder keeps the sign of x + z, so heights run from -8 to 8: x = -10, z =
                // -1 gives -11 % 3 = -2 and y = -8.
                go->transform().SetPosition({x * 13.0f, (x + z) % 3 * 4.0f, z * 11.0f});
                if ((x * 7 + z) % 11 == 0) go->SetLayer(kHiddenLayer);
                go->AddComponent<MeshFilter>()->mesh = (x + z) % 9 == 0 ? large : small;
                auto* renderer = go->AddComponent<MeshRenderer>();
                if ((x - z) % 5 == 0) renderer->maxDrawDistance = 60;
                if (makeStatic) renderer->MakeStatic();
                renderers.push_back(renderer);
            }
        return renderers;
    }
    RenderStats Look(const Vector3& from, const Vector3& euler, float fieldOfView) {
        camera_->transform().SetPositionAndRotation(from, math::Euler(euler));
        camera_->fieldOfView = fieldOfView;
        world_.Step();
        return module_->stats();
    }

    testing_support::TestWorld world_;
    RenderModule* module_ = nullptr;
    Camera* camera_ = nullptr;
};

// The same objects are measured twice, first as ordinary renderers and then after MakeStatic(), so
// a difference comes from how they are found, not from the scene.
TEST_F(StaticRendererGridTest, CamerasSeeWhatTheWalkOfEveryRendererSees) {
    struct View {
        const char* what;
        Vector3 from;
        Vector3 euler;
        float fieldOfView;
    };
    // The checks after the loops pick views 2 and 5 by index, so new views belong at the end.
    const View views[] = {{"from the middle, ahead", {0, 2, 0}, {0, 0, 0}, 60},
                          {"from the middle, behind", {0, 2, 0}, {0, 180, 0}, 60},
                          {"down on the whole field", {0, 250, 0}, {90, 0, 0}, 70},
                          {"along an edge", {-140, 3, -120}, {0, 45, 0}, 30},
                          {"through a scope", {10, 2, -30}, {2, 20, 0}, 4},
                          {"away from everything", {0, 2, -200}, {0, 180, 0}, 60}};
    std::vector<RenderStats> walked;
    std::vector<MeshRenderer*> renderers = Field(false);
    for (const View& v : views) walked.push_back(Look(v.from, v.euler, v.fieldOfView));
    for (MeshRenderer* r : renderers) r->MakeStatic();
    // Without this the second pass could compare the plain walk with itself. Boxes on the hidden
    // layer count too: the grid holds them, and the camera's mask leaves them out.
    ASSERT_EQ(StaticRenderers().size(), renderers.size());
    for (size_t i = 0; i < std::size(views); ++i) {
        const View& v = views[i];
        const RenderStats grid = Look(v.from, v.euler, v.fieldOfView);
        EXPECT_EQ(grid.instances, walked[i].instances) << v.what;
        EXPECT_EQ(grid.triangles, walked[i].triangles) << v.what;
    }
    // Of 441 boxes 41 are hidden, and 80 of the rest have a draw limit of 60, far less than the
    // camera's height of 250. That leaves 320 to be seen.
    EXPECT_GT(walked[2].instances, 300) << "the field is seen from above";
    EXPECT_EQ(walked[5].instances, 0) << "nothing is drawn behind the camera";
}

TEST_F(StaticRendererGridTest, RenderersLeaveAndRejoinWithTheirObjects) {
    std::vector<MeshRenderer*> renderers = Field(true);
    const size_t all = renderers.size();
    const int seen = Look({0, 250, 0}, {90, 0, 0}, 70).instances;
    // 441 / 2 is 220, the box at x = 0, z = 0, which is hidden and has the short draw limit. Box
    // 221 at z = 1 has neither, so removing it must lower the count by exactly one.
    GameObject& centre = renderers[all / 2 + 1]->gameObject();  // beside the hidden middle one
    centre.SetActive(false);
    EXPECT_EQ(StaticRenderers().size(), all - 1);
    EXPECT_EQ(Look({0, 250, 0}, {90, 0, 0}, 70).instances, seen - 1);
    centre.SetActive(true);
    EXPECT_EQ(Look({0, 250, 0}, {90, 0, 0}, 70).instances, seen);
    // The box rejoined above, so the count falls from the full number again. Step() lets the
    // destruction take effect before the check; the reference must not be used after that.
    Destroy(&centre);
    world_.Step();
    EXPECT_EQ(StaticRenderers().size(), all - 1);
    EXPECT_EQ(Look({0, 250, 0}, {90, 0, 0}, 70).instances, seen - 1);
}

TEST_F(StaticRendererGridTest, ADisabledRendererMadeStaticJoinsWhenEnabled) {
    GameObject* go = world_.Create("Rock");
    go->transform().SetPosition({0, 0, 10});
    go->AddComponent<MeshFilter>()->mesh = MeshFromDefinition({.type = "Box"});
    auto* renderer = go->AddComponent<MeshRenderer>();
    // Disabled first, so MakeStatic() must leave the grid empty; SetEnabled(true) alone must then
    // add the renderer, with no second MakeStatic().
    renderer->SetEnabled(false);
    renderer->MakeStatic();
    EXPECT_EQ(StaticRenderers().size(), 0u);
    EXPECT_EQ(Look({0, 0, 0}, {0, 0, 0}, 60).instances, 0);
    renderer->SetEnabled(true);
    EXPECT_EQ(StaticRenderers().size(), 1u);
    EXPECT_EQ(Look({0, 0, 0}, {0, 0, 0}, 60).instances, 1);
}

}  // namespace
