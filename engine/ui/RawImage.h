#pragma once
#include <memory>

#include "engine/render/Texture2D.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

// A texture shown as it is (downloaded pictures, ad icons); `uvRect` picks the part shown.
class RawImage : public Graphic {
public:
    std::shared_ptr<render::Texture2D> texture;
    Rect uvRect{0, 0, 1, 1};

protected:
    void Populate(UIDrawContext& context, const Rect& rect) const override;
};

}  // namespace engine::ui
