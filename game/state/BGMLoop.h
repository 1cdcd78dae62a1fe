#pragma once
#include "engine/core/GameObject.h"

namespace game {

// Holder of the background music that every scene's controller turns up or down. The first
// instance survives every scene load; a copy brought by a reloaded scene destroys itself.
class BGMLoop : public engine::Component {
public:
    static engine::Ref<engine::GameObject> BGM;

    void Awake() override;
};

}  // namespace game
