/*
 * Collects UI quads and triangles into one vertex list, one index list and a list of draw
 * commands, then hands them to the device in a single DrawUI call. Begin resets the lists and
 * starts the clip stack with the whole screen, draws append to the lists under the top clip, and
 * End submits and empties everything. Drawing order is kept, because a command only grows while
 * texture and clip stay the same.
 */
#include "engine/render/UIBatch.h"

#include <cmath>

namespace engine::render {
namespace {

bool SameClip(const ScissorRect& a, const ScissorRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Rectangles that do not overlap give zero width or height, not a negative one. {0, 0, 100, 100}
// with {80, 90, 50, 50} gives {80, 90, 20, 10}.
ScissorRect Intersect(const ScissorRect& a, const ScissorRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width);
    const int y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

void UIBatch::Begin(int screenWidth, int screenHeight) {
    width_ = screenWidth;
    height_ = screenHeight;
    clips_.assign(1, ScissorRect{0, 0, screenWidth, screenHeight});
    vertices_.clear();
    indices_.clear();
    commands_.clear();
}

// Needs a preceding Begin, since the new rect is cut against the top of the stack. A nested clip
// can therefore never reach outside its parent.
void UIBatch::PushClipRect(const UIRect& rect) {
    const ScissorRect r{static_cast<int>(std::floor(rect.x)), static_cast<int>(std::floor(rect.y)),
                        static_cast<int>(std::ceil(rect.width)),
                        static_cast<int>(std::ceil(rect.height))};
    clips_.push_back(Intersect(clips_.back(), r));
}

void UIBatch::PopClipRect() {
    // The full-screen rect from Begin stays at the bottom, so surplus pops do nothing.
    if (clips_.size() > 1) clips_.pop_back();
}

UIDrawCommand& UIBatch::CommandFor(const Texture2D* texture) {
    const ScissorRect& clip = clips_.back();
    // Only the last command is compared: joining an earlier one would change what is painted on
    // top. The returned reference holds until the next command is added.
    if (commands_.empty() || commands_.back().texture != texture ||
        !SameClip(commands_.back().clip, clip)) {
        commands_.push_back({texture, clip, static_cast<uint32_t>(indices_.size()), 0});
    }
    return commands_.back();
}

void UIBatch::DrawRect(const UIRect& rect, const Color& color, const Texture2D* texture,
                       const UIRect& uv, float cornerRadius) {
    UIQuad quad;
    quad.corners = {Vector2{rect.x, rect.y}, Vector2{rect.x + rect.width, rect.y},
                    Vector2{rect.x + rect.width, rect.y + rect.height},
                    Vector2{rect.x, rect.y + rect.height}};
    quad.uvs = {Vector2{uv.x, uv.y}, Vector2{uv.x + uv.width, uv.y},
                Vector2{uv.x + uv.width, uv.y + uv.height}, Vector2{uv.x, uv.y + uv.height}};
    quad.color = color;
    quad.texture = texture;
    quad.cornerRadius = cornerRadius;
    DrawQuad(quad);
}

void UIBatch::DrawQuad(const UIQuad& quad) {
    if (clips_.empty() || clips_.back().width <= 0 || clips_.back().height <= 0) return;
    // The rounding works in the quad's own frame, so rotated quads keep round corners.
    const Vector2 halfSize{glm::length(quad.corners[1] - quad.corners[0]) * 0.5f,
                           glm::length(quad.corners[3] - quad.corners[0]) * 0.5f};
    // A radius above half the shorter side is cut down: a 200 by 50 quad asking for 40 gets 25.
    const float radius = std::min(quad.cornerRadius, std::min(halfSize.x, halfSize.y));
    static constexpr std::array<Vector2, 4> kSigns{Vector2{-1, -1}, Vector2{1, -1}, Vector2{1, 1},
                                                   Vector2{-1, 1}};
    // Must come before the indices are appended, because a new command takes the current index
    // count as its first index.
    UIDrawCommand& command = CommandFor(quad.texture);
    const auto base = static_cast<uint32_t>(vertices_.size());
    for (int i = 0; i < 4; ++i) {
        vertices_.push_back(
            {quad.corners[i], quad.uvs[i], quad.color, kSigns[i] * halfSize, halfSize, radius});
    }
    // Two triangles share the diagonal from corner 0 to corner 2. With base 8 the indices are 8,
    // 9, 10, 8, 10, 11.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
    command.indexCount += 6;
}

void UIBatch::DrawTriangles(std::span<const UIVertex> vertices, std::span<const uint32_t> indices,
                            const Texture2D* texture) {
    if (clips_.empty() || clips_.back().width <= 0 || clips_.back().height <= 0) return;
    UIDrawCommand& command = CommandFor(texture);
    const auto base = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    for (uint32_t i : indices) indices_.push_back(base + i);
    command.indexCount += static_cast<uint32_t>(indices.size());
}

void UIBatch::End() {
    if (!commands_.empty()) Device().DrawUI(width_, height_, vertices_, indices_, commands_);
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    // With an empty clip stack, draws made before the next Begin return early.
    clips_.clear();
}

}  // namespace engine::render
