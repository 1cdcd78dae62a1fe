#include "game/state/BGMLoop.h"

#include "engine/core/TypeRegistry.h"

namespace game {

engine::Ref<engine::GameObject> BGMLoop::BGM;

void BGMLoop::Awake() {
    if (BGM && BGM.get() != &gameObject()) {
        engine::DestroyImmediate(&gameObject());
        return;
    }
    BGM = &gameObject();
    engine::DontDestroyOnLoad(&gameObject());
}

LONGSHOT_REGISTER_TYPE(BGMLoop) {
    type.Base<engine::Component>();
}

}  // namespace game
