#pragma once
// The 2D drawing path the UI canvases use, after the scene cameras have drawn.
//
// Coordinates are screen pixels with the origin at the bottom-left corner and y up: the space of
// Camera::WorldToScreenPoint, touches and the mouse. Colours are straight (not premultiplied)
// alpha, blended over what is already on screen; there is no depth test.
//
//   UIBatch batch;
//   batch.Begin(screenWidth, screenHeight);
//   batch.PushClipRect({0, 0, 400, 300});                        // intersects with the current one
//   batch.DrawRect({10, 10, 200, 50}, Color{0.2f, 0.4f, 1}, nullptr, {}, 12);  // rounded corners
//   batch.DrawRect(rect, Color::White(), &sprite, {0, 0, 0.5f, 1});           // half the sprite
//   batch.DrawQuad(quad);                                        // rotated or skewed quads
//   batch.DrawTriangles(vertices, indices, &texture);            // radial fills and the like
//   batch.PopClipRect();
//   batch.End();                                                 // draws through Device()
//
// A texture in TextureFormat::Alpha8 is a coverage mask (glyph atlases): each pixel draws the
// quad's colour with alpha × coverage. Texture pixels may change between frames: call Apply()
// on the texture and the device uploads it again before the next draw that uses it. Quads that
// share a texture and clip rect in a row go out in one draw call.
#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Texture2D.h"

#include <array>
#include <span>
#include <vector>

namespace engine::render {

struct UIRect {
    float x = 0, y = 0, width = 0, height = 0;
};

struct UIQuad {
    // Bottom-left, bottom-right, top-right, top-left, in screen pixels.
    std::array<Vector2, 4> corners{};
    std::array<Vector2, 4> uvs{Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}};
    Color color = Color::White();
    const Texture2D* texture = nullptr;
    float cornerRadius = 0;  // pixels of the unrotated rect
};

class UIBatch {
public:
    void Begin(int screenWidth, int screenHeight);
    void PushClipRect(const UIRect& rect);
    void PopClipRect();
    // uv is the part of the texture to show, in 0..1 with v up.
    void DrawRect(const UIRect& rect, const Color& color, const Texture2D* texture = nullptr,
                  const UIRect& uv = {0, 0, 1, 1}, float cornerRadius = 0);
    void DrawQuad(const UIQuad& quad);
    void DrawTriangles(std::span<const UIVertex> vertices, std::span<const uint32_t> indices,
                       const Texture2D* texture = nullptr);
    void End();

    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }

private:
    UIDrawCommand& CommandFor(const Texture2D* texture);

    int width_ = 0;
    int height_ = 0;
    std::vector<ScissorRect> clips_;
    std::vector<UIVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<UIDrawCommand> commands_;
};

}  // namespace engine::render
