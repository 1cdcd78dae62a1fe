#pragma once
#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"

namespace game {

// Holder of the canvas that shows native ads. The first instance met survives every scene load;
// later copies are neither registered nor kept. Users check that `canvas` is set before use.
class NativeAd : public engine::Component {
public:
    static engine::Ref<engine::ui::Canvas> canvas;

    void Awake() override;
    void Start() override;
};

}  // namespace game
