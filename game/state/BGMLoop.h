#pragma once
#include "engine/core/GameObject.h"
#include "game/state/PersistentInstance.h"

namespace game {

// Holder of the background music that every scene's controller turns up or down. The first
// instance survives every scene load; a copy brought by a reloaded scene destroys itself.
class BGMLoop : public PersistentInstance<BGMLoop> {
public:
    static engine::Ref<engine::GameObject> BGM;

protected:
    void AwakeInstance() override;
};

}  // namespace game
