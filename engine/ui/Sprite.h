#pragma once
// A picture for UI images: a part of a texture, with an optional nine-slice border.
// In scene files a sprite is a texture path ("textures/icon.png", the whole texture) or
//   {"texture": "textures/ui.png", "rect": [x, y, w, h], "border": [left, bottom, right, top],
//    "pixelsPerUnit": 100}
// with the rect and border in texture pixels (y up from the bottom row).
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Rect.h"
#include "engine/render/Texture2D.h"
#include "engine/render/UIBatch.h"

namespace engine::ui {

class Sprite {
public:
    static std::shared_ptr<Sprite> Create(std::shared_ptr<render::Texture2D> texture,
                                          const Rect& rect, const Vector2& pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100, const Vector4& border = {});
    // The whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<render::Texture2D> texture);

    const std::shared_ptr<render::Texture2D>& texture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    Vector2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    Vector4 border() const { return border_; }  // left, bottom, right, top in pixels
    // The sprite's part of the texture in 0..1.
    render::UIRect uv() const;

private:
    std::shared_ptr<render::Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100;
    Vector4 border_{0};
};

}  // namespace engine::ui

template <>
struct engine::FieldIO<std::shared_ptr<engine::ui::Sprite>> {
    static void Read(const Json& j, std::shared_ptr<engine::ui::Sprite>& out, LoadContext& ctx);
};
