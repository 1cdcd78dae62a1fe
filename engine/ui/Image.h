#pragma once
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {

// A coloured rectangle, optionally showing a sprite: whole (Simple), nine-sliced by the
// sprite's border (Sliced), or cut to a fraction (Filled: a bar that grows from one edge, or a
// clock-hand sweep). Without a sprite it is a plain colour, with rounded corners when
// `cornerRadius` is set. Scene files write the type as "imageType" ("type" names the component).
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // fillOrigin values: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial360 0 bottom,
    // 1 right, 2 top, 3 left.
    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool preserveAspect = false;
    bool fillCenter = true;  // Sliced: draw the middle cell
    float cornerRadius = 0;  // canvas units

protected:
    void Populate(UIDrawContext& context, const Rect& rect) const override;

private:
    Rect AspectFitted(const Rect& rect) const;
    void DrawSliced(UIDrawContext& context, const Rect& rect) const;
    void DrawFilled(UIDrawContext& context, const Rect& rect) const;
    void DrawRadial(UIDrawContext& context, const Rect& rect, float amount) const;
};

}  // namespace engine::ui
