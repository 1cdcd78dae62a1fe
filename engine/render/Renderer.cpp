/*
 * Keeps the list of enabled renderers, settles which material each one draws with, and builds
 * strip and billboard geometry for the per-frame ones. Enabling appends a renderer to the list,
 * while disabling or destroying it nulls its entry. Each renderer stores its own index, so leaving
 * takes no search, and that index must match the list at all times.
 */
#include "engine/render/Renderer.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderFields.h"

#include <algorithm>

namespace engine::render {
namespace {

// A renderer leaving blanks its slot, and the list closes up in order when next read: a scene
// of thousands of renderers unloads in linear time.
struct EnabledList {
    std::vector<Renderer*> renderers;
    size_t blanks = 0;
};

EnabledList& Enabled() {
    static EnabledList list;
    return list;
}

}  // namespace

Material& Renderer::material() {
    // The null test matters: with both pointers null the comparison alone would find them equal
    // and the return would dereference null. Assigning another sharedMaterial later makes the next
    // call copy that one.
    if (!sharedMaterial || sharedMaterial != instance_) {
        instance_ = std::make_shared<Material>(drawMaterial());
        sharedMaterial = instance_;
    }
    return *sharedMaterial;
}

const Material& Renderer::drawMaterial() const {
    return sharedMaterial ? *sharedMaterial : DefaultMaterial();
}

const Material& Renderer::DefaultMaterial() const {
    // Never freed, so the reference stays good even while statics are destroyed at exit.
    static const Material* material = new Material(ShaderKind::Lit);
    return *material;
}

const std::vector<Renderer*>& Renderer::enabledRenderers() {
    EnabledList& list = Enabled();
    if (list.blanks > 0) {
        std::erase(list.renderers, nullptr);
        // Erasing shifts later entries: in [A, null, C], C moves from slot 2 to 1, and with its
        // old index it would blank the wrong place on leaving.
        for (size_t i = 0; i < list.renderers.size(); ++i) list.renderers[i]->enabledSlot_ = i;
        list.blanks = 0;
    }
    return list.renderers;
}

bool Renderer::LeaveEnabled() {
    // Disabling and then destroying comes here twice; the second call must not count another
    // blank.
    if (enabledSlot_ == kNotEnabled) return false;
    EnabledList& list = Enabled();
    list.renderers[enabledSlot_] = nullptr;
    ++list.blanks;
    enabledSlot_ = kNotEnabled;
    return true;
}

// Destroyed objects leave the list even when no disable step ran.
Renderer::~Renderer() {
    LeaveEnabled();
}

void Renderer::OnEnable() {
    if (enabledSlot_ != kNotEnabled) return;
    EnabledList& list = Enabled();
    // Blanks still count in the size, so this is the new entry's index even before the list closes
    // up.
    enabledSlot_ = list.renderers.size();
    list.renderers.push_back(this);
}

void Renderer::OnDisable() {
    LeaveEnabled();
}

const Material& DefaultLineMaterial() {
    static const Material* material = [] {
        auto* m = new Material(ShaderKind::Unlit);
        m->blend = BlendMode::Alpha;
        m->doubleSided = true;
        return m;
    }();
    return *material;
}

void AddStrip(RenderQueue::Geometry& g, std::span<const StripPoint> points,
              const Vector3& viewPosition) {
    if (points.size() < 2) return;
    // Indices count from the geometry's base: with base 100 and 108 vertices present, this strip
    // starts at 8.
    const auto first = static_cast<uint32_t>(g.vertices.size()) - g.base;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vector3& p = points[i].position;
        // Taken between both neighbours, so bends are smoothed; an end point uses itself in place
        // of the missing one.
        const Vector3 tangent = points[std::min(i + 1, points.size() - 1)].position -
                                points[i > 0 ? i - 1 : 0].position;
        // Widen across the line as the camera sees it.
        Vector3 side = math::Normalized(glm::cross(tangent, viewPosition - p));
        // The cross product vanishes where the line points straight at the viewer; the width then
        // runs level instead.
        if (side == Vector3{0}) side = math::Normalized(glm::cross(tangent, math::Up));
        const Vector3 offset = side * (points[i].width * 0.5f);
        const Vector3 normal = math::Normalized(viewPosition - p);
        g.vertices.push_back({p - offset, normal, {points[i].u, 0}, points[i].color});
        g.vertices.push_back({p + offset, normal, {points[i].u, 1}, points[i].color});
    }
    for (uint32_t i = 0; i + 1 < points.size(); ++i) {
        // Two vertices per point: three points give quads starting at 0 and 2, the first being 0,
        // 1, 3 and 0, 3, 2.
        const uint32_t a = first + i * 2;
        g.indices.insert(g.indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
}

void AddBillboard(RenderQueue::Geometry& g, const Vector3& center, float size, const Color& color,
                  const RenderView& view) {
    const auto first = static_cast<uint32_t>(g.vertices.size()) - g.base;
    const Vector3 r = view.right * (size * 0.5f), u = view.up * (size * 0.5f);
    const Vector3 n = -view.forward;
    g.vertices.push_back({center - r - u, n, {0, 0}, color});
    g.vertices.push_back({center + r - u, n, {1, 0}, color});
    g.vertices.push_back({center + r + u, n, {1, 1}, color});
    g.vertices.push_back({center - r + u, n, {0, 1}, color});
    // Both triangles share the diagonal from bottom-left to top-right and run clockwise as the
    // view sees them.
    g.indices.insert(g.indices.end(), {first, first + 3, first + 2, first, first + 2, first + 1});
}

}  // namespace engine::render

using engine::render::Renderer;
LONGSHOT_REGISTER_TYPE(Renderer) {
    type.Base<engine::Component>();
    type.Field("material",
               engine::render::MaterialFieldReader<Renderer>(&Renderer::sharedMaterial));
    type.Field("sortingOrder", &Renderer::sortingOrder);
}
