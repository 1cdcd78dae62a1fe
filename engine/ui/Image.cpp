/*
 * Turns an image's settings into rectangles or a polygon fan for the draw context. Populate first
 * fits the rectangle to the sprite's proportions if asked, then hands the result to the drawing
 * for the image type, so slicing and filling work inside the fitted area. DrawFilled cuts bars
 * itself and passes partial sweeps on to DrawRadial. The drawing methods are const and keep no
 * state between calls; the registration at the end exposes the settings to scene files by name.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/UIFields.h"

namespace engine::ui {
namespace {

const render::Texture2D* TextureOf(const std::shared_ptr<Sprite>& sprite) {
    return sprite ? sprite->texture().get() : nullptr;
}

// Without a sprite the full 0 to 1 range stands in, so the fill code can cut UVs without checking
// for one.
render::UIRect UvOf(const std::shared_ptr<Sprite>& sprite) {
    return sprite ? sprite->uv() : render::UIRect{0, 0, 1, 1};
}

// The point where a ray from the centre at `degrees` leaves the rectangle, with the angles
// measured in the rectangle's own proportions (45 degrees is always a corner).
Vector2 EdgePoint(const Rect& r, float degrees) {
    const float a = degrees * math::Deg2Rad;
    Vector2 d{std::cos(a), std::sin(a)};
    // Dividing by the larger component pushes the direction out to the edge of a square from -1 to
    // 1, which the half sizes then stretch to the rectangle. The larger of |cos| and |sin| is
    // never 0, so the division is sound.
    d /= std::max(std::fabs(d.x), std::fabs(d.y));
    return Vector2{r.x + r.width * 0.5f, r.y + r.height * 0.5f} +
           d * Vector2{r.width * 0.5f, r.height * 0.5f};
}

}  // namespace

void Image::Populate(UIDrawContext& context, const Rect& rect) const {
    const Rect r = AspectFitted(rect);
    switch (type) {
        case Type::Simple:
            context.Rect(r, color, TextureOf(sprite), UvOf(sprite), cornerRadius);
            break;
        case Type::Sliced:
            DrawSliced(context, r);
            break;
        case Type::Filled:
            DrawFilled(context, r);
            break;
    }
}

// Shrinks one side and centres the result. A 200 by 100 sprite has aspect 2; in a 100 by 100
// rectangle the height becomes 50 and y moves by 25. The early return keeps zero heights out of
// the divisions.
Rect Image::AspectFitted(const Rect& rect) const {
    if (!preserveAspect || !sprite || sprite->rect().height <= 0 || rect.height <= 0) return rect;
    const float spriteAspect = sprite->rect().width / sprite->rect().height;
    Rect r = rect;
    if (rect.width / rect.height > spriteAspect) {
        r.width = rect.height * spriteAspect;
        r.x += (rect.width - r.width) * 0.5f;
    } else {
        r.height = rect.width / spriteAspect;
        r.y += (rect.height - r.height) * 0.5f;
    }
    return r;
}

void Image::DrawSliced(UIDrawContext& context, const Rect& r) const {
    // With no border there is nothing to slice, so this draws like Simple. Past this point the
    // sprite is known to exist.
    if (!sprite || sprite->border() == Vector4(0)) {
        context.Rect(r, color, TextureOf(sprite), UvOf(sprite), cornerRadius);
        return;
    }
    const Vector4 px = sprite->border();
    // Border components are x left, y at the low-y edge, z right, w at the high-y edge, in texture
    // pixels. This converts them to canvas units: 20 pixels at 50 pixels per unit become 40 units.
    Vector4 b = px * (100.0f / sprite->pixelsPerUnit());
    // Borders wider than the rectangle shrink together so the corners still meet.
    const float fitX = b.x + b.z > r.width ? r.width / (b.x + b.z) : 1;
    // Each axis shrinks on its own: left and right borders of 30 in a width of 40 scale by 2/3 to
    // 20 each, leaving a middle column of width 0 rather than a negative one.
    const float fitY = b.y + b.w > r.height ? r.height / (b.y + b.w) : 1;
    b *= Vector4(fitX, fitY, fitX, fitY);
    const render::UIRect uv = sprite->uv();
    const auto tw = static_cast<float>(sprite->texture()->width());
    const auto th = static_cast<float>(sprite->texture()->height());
    // Four cut lines per axis bound three cells. The texture cuts below use the unscaled pixel
    // border `px`, so a shrunken corner still shows its whole part of the sprite.
    const std::array<float, 4> xs{r.x, r.x + b.x, r.x + r.width - b.z, r.x + r.width};
    const std::array<float, 4> ys{r.y, r.y + b.y, r.y + r.height - b.w, r.y + r.height};
    const std::array<float, 4> us{uv.x, uv.x + px.x / tw, uv.x + uv.width - px.z / tw,
                                  uv.x + uv.width};
    const std::array<float, 4> vs{uv.y, uv.y + px.y / th, uv.y + uv.height - px.w / th,
                                  uv.y + uv.height};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !fillCenter) continue;
            context.Rect({xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]}, color,
                         sprite->texture().get(),
                         {us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]});
        }
}

// Cuts the rectangle and its UVs by the same fraction, so a bar reveals the sprite instead of
// squeezing it.
void Image::DrawFilled(UIDrawContext& context, const Rect& r) const {
    const float amount = math::Clamp01(fillAmount);
    if (amount <= 0) return;
    render::UIRect uv = UvOf(sprite);
    Rect part = r;
    switch (fillMethod) {
        case FillMethod::Horizontal:
            part.width = r.width * amount;
            // For the bars only origin 1 is special; other values fill from the left or bottom. At
            // amount 0.25 from the right, the UVs start 75% across. The shift must come before the
            // width is scaled, since it needs the full UV width.
            if (fillOrigin == 1) {
                part.x = r.x + r.width - part.width;
                uv.x += uv.width * (1 - amount);
            }
            uv.width *= amount;
            break;
        case FillMethod::Vertical:
            part.height = r.height * amount;
            if (fillOrigin == 1) {
                part.y = r.y + r.height - part.height;
                uv.y += uv.height * (1 - amount);
            }
            uv.height *= amount;
            break;
        case FillMethod::Radial360:
            // A full circle covers the whole rectangle, so it falls through to the plain draw
            // below.
            if (amount < 1) {
                DrawRadial(context, r, amount);
                return;
            }
            break;
    }
    context.Rect(part, color, TextureOf(sprite), uv, cornerRadius);
}

// Builds a polygon from the centre, the start point on the edge, the corners passed and the end
// point. With origin 0, clockwise and amount 0.25, these are the centre, the bottom middle, the
// bottom-left corner and the left middle.
void Image::DrawRadial(UIDrawContext& context, const Rect& r, float amount) const {
    static constexpr std::array<float, 4> kOriginAngles{-90, 0, 90, 180};
    // The field is public and may be set to anything by code, so it is clamped before it is used
    // as an index.
    const float start = kOriginAngles[static_cast<size_t>(std::clamp(fillOrigin, 0, 3))];
    const float sign = fillClockwise ? -1.0f : 1.0f;
    const float sweep = amount * 360;
    std::vector<Vector2> points{{r.x + r.width * 0.5f, r.y + r.height * 0.5f}};
    points.push_back(EdgePoint(r, start));
    // Between two corners the edge is straight, so the corners inside the sweep are all the
    // polygon needs besides its two ends.
    const float firstCorner = std::floor((sign * start - 45) / 90) * 90 + 45 + 90;
    // Strictly less, so a sweep ending exactly on a corner does not add that point twice.
    for (float c = firstCorner; c - sign * start < sweep; c += 90)
        points.push_back(EdgePoint(r, sign * c));
    points.push_back(EdgePoint(r, start + sign * sweep));
    context.Fan(points, r, color, TextureOf(sprite), UvOf(sprite), cornerRadius);
}

LONGSHOT_REGISTER_TYPE(Image) {
    type.Base<Graphic>();
    StyledField(type, "sprite", &Image::sprite);
    StyledField(type, "imageType", &Image::type);  // "type" names the component in scene files
    StyledField(type, "fillMethod", &Image::fillMethod);
    // An index into the fill method's four origins.
    type.Field("fillOrigin", [](Image& image, const Json& j, LoadContext&) {
        image.fillOrigin = ReadIndex(j, 4);
        image.MarkAuthored("fillOrigin");
    });
    StyledField(type, "fillAmount", &Image::fillAmount);
    StyledField(type, "fillClockwise", &Image::fillClockwise);
    StyledField(type, "preserveAspect", &Image::preserveAspect);
    StyledField(type, "fillCenter", &Image::fillCenter);
    StyledField(type, "cornerRadius", &Image::cornerRadius);
}

}  // namespace engine::ui
