/*
 * Draws a frame by turning what each camera sees into a queue of draws. Render begins the frame
 * and, unless the device discards everything, takes the cameras in depth order through clearing,
 * collecting, opaque draws, sky and blended draws. The queue is shared and refilled for each
 * camera, while the pending graphics draws stay until all cameras have had them. FrameEnd belongs
 * after Render, since it captures and presents the result.
 */
#include "engine/render/RenderModule.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsQueue.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/StaticRendererGrid.h"

#include <algorithm>

namespace engine::render {
namespace {

std::function<void()>& Presenter() {
    static std::function<void()> present;
    return present;
}

FrameState FrameFor(const Camera& camera) {
    FrameState f;
    f.view = camera.worldToCameraMatrix();
    f.projection = camera.projectionMatrix();
    f.viewProjection = f.projection * f.view;
    f.cameraPosition = camera.transform().position();
    if (const Light* sun = Light::Sun()) {
        f.lightDirection = sun->direction();
        f.lightColor = sun->color;
        f.lightIntensity = sun->intensity;
    } else {
        // Without this, FrameState's default intensity of 1 would light a scene that has no light.
        f.lightIntensity = 0;
    }
    f.ambient = RenderSettings::ambientLight;
    f.fog = RenderSettings::fogSettings();
    return f;
}

}  // namespace

void RenderModule::SetPresenter(std::function<void()> present) {
    Presenter() = std::move(present);
}

void RenderModule::Render() {
    RenderDevice& device = Device();
    device.BeginFrame(Screen::width(), Screen::height());
    // Headless, culling and batching would be most of the frame for nothing.
    if (!device.Discards()) RenderCameras(device);
    // Cleared even when the device discards draws, or the list would keep growing in headless
    // runs.
    PendingGraphicsDraws().clear();
    stats_ = device.stats();
}

void RenderModule::RenderCameras(RenderDevice& device) {
    std::vector<Camera*> cameras = Camera::allCameras();
    // Cameras of greater depth draw later, over the others; the stable sort keeps equal depths in
    // list order.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // Each camera does its own clearing, so with none the previous picture could stay on screen.
    if (cameras.empty()) {
        const Color black = Color::Black();
        device.Clear(&black, true);
    }
    for (const Camera* camera : cameras) RenderCamera(device, *camera);
}

void RenderModule::RenderCamera(RenderDevice& device, const Camera& camera) {
    const ViewportRect& r = camera.rect;
    // The rect's origin is a fraction of the screen: x = 0.5 on a screen 1280 wide starts at pixel
    // 640.
    device.SetViewport(static_cast<int>(r.x * Screen::width()),
                       static_cast<int>(r.y * Screen::height()), camera.pixelWidth(),
                       camera.pixelHeight());
    const FrameState frame = FrameFor(camera);
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::Depth:
            // No colour is passed: a Skybox camera gets its background from the sky drawn later,
            // and a Depth camera keeps what earlier cameras drew.
            device.Clear(nullptr, true);
            break;
        case CameraClearFlags::SolidColor:
            device.Clear(&camera.backgroundColor, true);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    const Transform& t = camera.transform();
    RenderView view{&camera,     frame.cameraPosition,
                    t.forward(), t.right(),
                    t.up(),      Frustum::FromMatrix(frame.viewProjection)};
    Collect(camera, view);
    queue_.DrawOpaque(device, frame);
    // The sky must come before the blended draws, so that transparent surfaces blend over it.
    if (camera.clearFlags == CameraClearFlags::Skybox) {
        device.DrawSky(
            RenderSettings::skybox ? *RenderSettings::skybox : RenderSettings::DefaultSkybox(),
            frame);
    }
    queue_.DrawBlended(device, frame);
}

void RenderModule::Collect(const Camera& camera, const RenderView& view) {
    queue_.Clear();
    const LayerMask mask = camera.cullingMask;
    for (Renderer* renderer : Renderer::enabledRenderers()) {
        if (mask.Contains(renderer->gameObject().layer())) renderer->Collect(queue_, view);
    }
    StaticRenderers().ForEachVisible(view.frustum, [&](MeshRenderer& renderer, const Bounds& box) {
        if (mask.Contains(renderer.gameObject().layer())) renderer.CollectStatic(queue_, view, box);
    });
    // These draws have no renderer to cull them, so the layer and frustum tests happen here.
    for (const GraphicsDraw& draw : PendingGraphicsDraws()) {
        if (mask.Contains(draw.layer) &&
            view.frustum.Intersects(draw.mesh->bounds().Transformed(draw.matrix)))
            queue_.AddMesh(*draw.mesh, *draw.material, draw.matrix);
    }
}

void RenderModule::FrameEnd() {
    // The capture comes first because a presenter that swaps buffers may leave the finished image
    // undefined.
    CaptureRequestedScreenshot();
    if (Presenter()) Presenter()();
}

void RenderModule::SceneUnloading(Scene&) {
    // The settings are shared statics, so without a reset the fog, ambient light and skybox would
    // carry over into the next scene.
    RenderSettings::ResetToDefaults();
}

}  // namespace engine::render
