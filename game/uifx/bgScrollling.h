#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game::uifx {

// Scrolls the main texture of its renderer's shared material sideways, wrapping over 0…1, and
// starts the backdrop's two particle systems. Every object sharing the material scrolls with it.
class bgScrollling : public engine::Component {
public:
    float speed = 0;
    engine::Vector2 savedOffset{0, 0};

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void SetOffset(const engine::Vector2& offset) const;
    bool started_ = false;
};

}  // namespace game::uifx
