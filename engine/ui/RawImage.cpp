/*
 * Draws a texture's chosen part as one rectangle in the graphic's colour, and reads its scene
 * fields.
 */
#include "engine/ui/RawImage.h"

#include "engine/core/Resources.h"
#include "engine/core/TypeRegistry.h"

namespace engine::ui {

void RawImage::Populate(UIDrawContext& context, const Rect& rect) const {
    context.Rect(rect, color, texture.get(), {uvRect.x, uvRect.y, uvRect.width, uvRect.height});
}

LONGSHOT_REGISTER_TYPE(RawImage) {
    type.Base<Graphic>();
    type.Field("texture", &RawImage::texture);
    // The file gives [x, y, width, height]: [0, 0, 0.5, 1] shows the left half.
    type.Field("uvRect", [](RawImage& image, const Json& j, LoadContext& ctx) {
        Vector4 r;
        ReadField(j, r, ctx);
        image.uvRect = {r.x, r.y, r.z, r.w};
    });
}

}  // namespace engine::ui
