/*
 * Describes a region of a texture with its pivot, border and scale, and reads sprites from scene
 * data. Both the loader and the short Create end in the full Create, which replaces unusable
 * numbers with defaults. A sprite made there has a texture, which uv() relies on.
 */
#include "engine/ui/Sprite.h"

#include <algorithm>

#include "engine/core/Resources.h"

namespace engine::ui {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<render::Texture2D> texture, const Rect& rect,
                                       const Vector2& pivot, float pixelsPerUnit,
                                       const Vector4& border) {
    if (!texture) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->texture_ = std::move(texture);
    sprite->rect_ = rect;
    sprite->pivot_ = pivot;
    // Zero or negative falls back to 100, which keeps later divisions by it valid.
    sprite->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    // Negative border widths become 0, each side on its own.
    sprite->border_ = glm::max(border, Vector4(0));
    return sprite;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<render::Texture2D> texture) {
    if (!texture) return nullptr;
    // The size is read before the texture is moved away below.
    const Rect whole{0, 0, static_cast<float>(texture->width()),
                     static_cast<float>(texture->height())};
    return Create(std::move(texture), whole);
}

// Converts the region to fractions of the texture: {64, 32, 128, 64} in a 256 by 128 texture gives
// {0.25, 0.25, 0.5, 0.5}.
render::UIRect Sprite::uv() const {
    const auto w = static_cast<float>(texture_->width());
    const auto h = static_cast<float>(texture_->height());
    return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

}  // namespace engine::ui

namespace engine {

// Accepts null, which clears the sprite, a plain texture path, which takes the whole texture, or
// an object with a "texture" and optional details.
void FieldIO<std::shared_ptr<ui::Sprite>>::Read(const Json& j, std::shared_ptr<ui::Sprite>& out,
                                                LoadContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    const Json& path = j.is_object() ? j.value("texture", Json()) : j;
    std::shared_ptr<render::Texture2D> texture;
    ReadField(path, texture, ctx);
    // An object without "texture" passes null to the read above, and ends here if no texture
    // results.
    if (!texture) throw FieldError("a sprite needs a texture path");
    if (!j.is_object()) {
        out = ui::Sprite::Create(std::move(texture));
        return;
    }
    // The default region needs the texture's size, so the texture has to be loaded first.
    Rect rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    if (auto it = j.find("rect"); it != j.end()) {
        Vector4 r;
        ReadField(*it, r, ctx);
        // The four numbers are x, y, width and height in texture pixels, not fractions.
        rect = {r.x, r.y, r.z, r.w};
    }
    Vector4 border{0};
    if (auto it = j.find("border"); it != j.end()) ReadField(*it, border, ctx);
    Vector2 pivot{0.5f, 0.5f};
    if (auto it = j.find("pivot"); it != j.end()) ReadField(*it, pivot, ctx);
    float pixelsPerUnit = 100;
    if (auto it = j.find("pixelsPerUnit"); it != j.end()) ReadField(*it, pixelsPerUnit, ctx);
    out = ui::Sprite::Create(std::move(texture), rect, pivot, pixelsPerUnit, border);
}

}  // namespace engine
