#pragma once
#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"
#include "game/state/PersistentInstance.h"

namespace game {

// Holder of the canvas that shows native ads. The first instance survives every scene load;
// a copy brought by a reloaded scene stays in that scene, where its start step hides the kept
// canvas. Users check that `canvas` is set before use.
class NativeAd : public PersistentInstance<NativeAd, LaterCopies::LeftInScene> {
public:
    static engine::Ref<engine::ui::Canvas> canvas;

    void Start() override;

protected:
    void AwakeInstance() override;
};

}  // namespace game
