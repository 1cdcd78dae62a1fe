#pragma once
// The base of everything a canvas draws. A graphic fills its RectTransform's rectangle; its
// colour is multiplied by a tint that controls (Button, Slider) fade for their states, and by
// the alpha of the canvas groups above it.
#include <span>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/platform/Rect.h"
#include "engine/render/UIBatch.h"
#include "engine/ui/Stylable.h"

namespace engine::ui {

class Canvas;
class RectTransform;

// Draws one graphic's shapes, given in its local space, as screen-space quads.
class UIDrawContext {
public:
    UIDrawContext(render::UIBatch& batch, const Matrix4x4& localToScreen, const Color& multiply,
                  float canvasScale);

    // uv in 0..1 of the texture, v up; `radius` in local units rounds the corners.
    void Rect(const engine::Rect& local, const Color& color, const render::Texture2D* texture,
              const render::UIRect& uv = {0, 0, 1, 1}, float radius = 0);
    // A polygon fan inside `bounds` (radial fills); corners of `bounds` round with `radius`.
    void Fan(std::span<const Vector2> points, const engine::Rect& bounds, const Color& color,
             const render::Texture2D* texture, const render::UIRect& uv, float radius);

    float canvasScale() const { return canvasScale_; }
    // Screen pixels per local unit along the x axis.
    float pixelScale() const { return pixelScale_; }
    const Matrix4x4& localToScreen() const { return m_; }

private:
    Vector2 ToScreen(const Vector2& local) const;
    Color Final(const Color& color) const;

    render::UIBatch& batch_;
    Matrix4x4 m_;
    Color multiply_;
    float canvasScale_;
    float pixelScale_;
};

class Graphic : public Component, public Stylable {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The nearest canvas above (or on) this object.
    Canvas* canvas() const;

    // Fades the tint to `target` over `duration` seconds of real time (0: at once).
    void CrossFadeColor(const Color& target, float duration);
    Color tint() const;

    // Whether the screen point falls on this graphic, for pointer ray casts.
    virtual bool Raycast(const Vector2& screenPoint) const;
    void Draw(render::UIBatch& batch, float alpha, float canvasScale) const;

    bool TakesFrameSteps() const override { return false; }

protected:
    void ApplyStyle(const Json& fields, LoadContext& ctx) override;
    virtual void Populate(UIDrawContext& context, const engine::Rect& rect) const = 0;

private:
    Color tintFrom_ = Color::White();
    Color tintTo_ = Color::White();
    double fadeStart_ = 0;
    float fadeDuration_ = 0;
};

}  // namespace engine::ui
