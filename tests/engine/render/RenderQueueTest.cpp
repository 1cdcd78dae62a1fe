// The scene walk with the counting device, which counts what would be drawn.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include "engine/platform/Screen.h"

#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "tests/support/TestWorld.h"

namespace {

using namespace engine;
using namespace engine::render;

// Tests load a small scene, run a frame and read the module's counts for it. The counts belong to
// the last frame, so a change to the scene shows only after another step.
class RenderQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDevice(CreateCountingDevice());
        Screen::SetSize(640, 360);
        module_ = &world_.engine().AddModule<RenderModule>();
    }
    void TearDown() override { SetDevice(nullptr); }

    // Scene objects from JSON, a camera at the origin looking along +z.
    void Load(const std::string& objects) {
        // The text is appended inside the objects array, right after the camera, so each object in
        // it must begin with a comma; an empty string leaves just the camera. Loading replaces the
        // scene before it, which lets one test call this repeatedly. A failed load leaves only
        // this function, and the calling test carries on.
        ASSERT_TRUE(world_.LoadSceneJson(R"({"objects": [
            {"name": "Camera", "tag": "MainCamera", "components": [
                {"type": "Camera", "clearFlags": "SolidColor"}]})" +
                                         objects + "]}"));
        world_.Step();
    }

    // The extra text lands inside the MeshRenderer's braces, so it too must begin with a comma, as
    // in the "enabled": false of the Disabled box.
    static std::string Box(const std::string& name, Vector3 p, const std::string& extra = "") {
        return R"(, {"name": ")" + name + R"(", "transform": {"position": [)" +
               std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) +
               R"(]}, "components": [{"type": "MeshFilter", "mesh": {"type": "Box"}},
               {"type": "MeshRenderer", "material": "materials/ShowcaseBark.json")" +
               extra + "}]}";
    }

    const RenderStats& Stats() { return module_->stats(); }

    testing_support::TestWorld world_;
    RenderModule* module_ = nullptr;
};

TEST_F(RenderQueueTest, ObjectsOutsideTheFrustumAreCulled) {
    struct Case {
        const char* what;
        Vector3 position;
        int triangles;
    };
    // The last two positions are only 0.8 m apart and lie either side of the point where a box
    // leaves the view. One that is partly inside must be drawn whole, with all 12 triangles.
    const Case cases[] = {{"ahead", {0, 0, 10}, 12},
                          {"behind", {0, 0, -10}, 0},
                          {"far left", {-40, 0, 10}, 0},
                          {"beyond far plane", {0, 0, 2000}, 0},
                          {"across the right edge", {10.6f, 0, 10}, 12},
                          {"just past the right edge", {11.4f, 0, 10}, 0}};
    for (const Case& c : cases) {
        Load(Box("Box", c.position));
        EXPECT_EQ(Stats().triangles, c.triangles) << c.what;
    }
}

TEST_F(RenderQueueTest, IdenticalMeshesAndMaterialsDrawAsOneInstancedCall) {
    std::string boxes;
    for (int i = 0; i < 30; ++i) boxes += Box("Box" + std::to_string(i), {i * 0.5f - 7, 0, 20});
    Load(boxes);
    EXPECT_EQ(Stats().drawCalls, 1);
    EXPECT_EQ(Stats().instances, 30);
    EXPECT_EQ(Stats().triangles, 30 * 12);
}

TEST_F(RenderQueueTest, AnOwnMaterialSplitsTheBatchAndLeavesTheSharedOneAlone) {
    Load(Box("A", {-1, 0, 10}) + Box("B", {1, 0, 10}));
    auto* b = GameObject::Find("B")->GetComponent<MeshRenderer>();
    // The shared material is held before material() is called, so the check below still looks at
    // the one that box A uses.
    const auto shared = b->sharedMaterial;
    const Color before = shared->color;
    b->material().color = Color{1, 0, 0};
    world_.Step();
    EXPECT_EQ(Stats().drawCalls, 2);
    EXPECT_EQ(shared->color, before);
    // The renderer makes its own copy once; later calls must return the same object, or changes
    // made through it would be lost.
    EXPECT_EQ(&b->material(), &b->material());
}

TEST_F(RenderQueueTest, DisabledInactiveDestroyedAndMaskedRenderersAreSkipped) {
    Load(Box("Disabled", {-2, 0, 10}, R"(, "enabled": false)") + Box("Inactive", {0, 0, 10}) +
         Box("Destroyed", {2, 0, 10}) + Box("Masked", {0, 2, 10}) + Box("Shown", {0, -2, 10}));
    GameObject::Find("Inactive")->SetActive(false);
    Destroy(GameObject::Find("Destroyed"));
    GameObject::Find("Masked")->SetLayer(5);
    Camera::main()->cullingMask = LayerMask(~(1 << 5));
    // All but Disabled were drawn by the frame inside Load, so frames have to run after the
    // changes before the count can fall to the one box left, Shown.
    world_.Step(1.0 / 60.0, 2);
    EXPECT_EQ(Stats().instances, 1);
}

TEST_F(RenderQueueTest, EveryEnabledCameraDrawsAndAnEmptySceneStillClears) {
    Load(Box("Box", {0, 0, 10}) + R"(, {"name": "Second", "components": [{"type": "Camera",
        "depth": 1, "clearFlags": "Depth"}]})");
    // There is one box but two cameras, and each draws it, so instances count per camera.
    EXPECT_EQ(Stats().instances, 2);
    Load("");
    EXPECT_EQ(Stats().drawCalls, 0);
}

TEST_F(RenderQueueTest, GraphicsDrawsAreCulledInstancedAndLastOneFrame) {
    Load("");
    const auto mesh = MeshFromDefinition({.type = "Sphere"});
    const auto material = std::make_shared<Material>();
    std::vector<Matrix4x4> matrices;
    for (int i = 0; i < 100; ++i)  // half ahead of the camera, half behind it
        matrices.push_back(glm::translate(Matrix4x4(1), Vector3{0, 0, i < 50 ? 20.0f : -20.0f}));
    Graphics::DrawMeshInstanced(mesh, material, matrices);
    // This draw is on layer 5, which the camera's mask leaves out below, so it must not add to the
    // 50 instances that lie ahead.
    Graphics::DrawMesh(mesh, matrices[0], material, 5);
    Camera::main()->cullingMask = LayerMask(~(1 << 5));
    world_.Step();
    EXPECT_EQ(Stats().drawCalls, 1);
    EXPECT_EQ(Stats().instances, 50);
    // Nothing is submitted for this frame, so nothing is drawn: callers have to repeat Graphics
    // draws each frame.
    world_.Step();
    EXPECT_EQ(Stats().instances, 0);
}

TEST_F(RenderQueueTest, TheNullDeviceOfHeadlessRunsIsHandedNothingAndNothingPilesUp) {
    SetDevice(nullptr);
    Load(Box("Box", {0, 0, 10}));
    Graphics::DrawMesh(MeshFromDefinition({.type = "Sphere"}),
                       glm::translate(Matrix4x4(1), Vector3{0, 0, 20}),
                       std::make_shared<Material>());
    world_.Step();
    EXPECT_EQ(Stats().drawCalls, 0);
    // A draw asked for while headless is not handed to the next device.
    SetDevice(CreateCountingDevice());
    world_.Step();
    // The one instance is the box from the scene. The sphere asked for under the null device would
    // make it two if it had been kept.
    EXPECT_EQ(Stats().instances, 1);
}

TEST_F(RenderQueueTest, DistantObjectsUseCoarserMeshesAndVanishPastTheirDrawDistance) {
    // The coarser meshes are listed with the farther one first, yet at 60 m the 40 m entry must be
    // chosen, so the choice can't rest on list order.
    const std::string lods = R"(, {"name": "Tree", "components": [
        {"type": "MeshFilter", "mesh": {"type": "Sphere", "segments": 24, "rings": 16},
         "lods": [{"distance": 100, "mesh": {"type": "Box"}},
                  {"distance": 40, "mesh": {"type": "Sphere", "segments": 8, "rings": 4}}]},
        {"type": "MeshRenderer", "maxDrawDistance": 300}]})";
    Load(lods);
    Transform& tree = GameObject::Find("Tree")->transform();
    struct Case {
        float z;
        int triangles;
    };
    // The camera is at the origin, so z is the distance. A sphere has two triangles per segment
    // and ring, less one per segment at each pole: 768 - 48 = 720 near by, and 64 - 16 = 48 for
    // the coarse one. Past 100 m it is a box with 12, and past the limit of 300 nothing.
    const Case cases[] = {{10, 24 * 16 * 2 - 48}, {60, 8 * 4 * 2 - 16}, {150, 12}, {350, 0}};
    for (const Case& c : cases) {
        tree.SetPosition({0, 0, c.z});
        world_.Step();
        EXPECT_EQ(Stats().triangles, c.triangles) << "at " << c.z;
    }
}

TEST_F(RenderQueueTest, UnknownMeshTypeIsReportedWithItsPlace) {
    Load(R"(, {"name": "Odd", "components": [{"type": "MeshFilter", "mesh": {"type": "Teapot"}},
        {"type": "MeshRenderer"}]})");
    // A bad mesh type does not stop the scene from loading, as Load asserts. The log must name
    // both the object and the type so that the mistake can be found in the scene file.
    EXPECT_TRUE(world_.log().Contains("Odd"));
    EXPECT_TRUE(world_.log().Contains("unknown mesh type \"Teapot\""));
    EXPECT_EQ(Stats().triangles, 0);
}

}  // namespace
