/*
 * Publishes the kept music object through a static reference, filled at creation and emptied on a
 * static reset.
 */
#include "game/state/BGMLoop.h"

#include "engine/core/TypeRegistry.h"

namespace game {

engine::Ref<engine::GameObject> BGMLoop::BGM;

void BGMLoop::AwakeInstance() {
    BGM = &gameObject();
}

LONGSHOT_STATIC_RESET(BGMLoop) {
    BGMLoop::BGM.reset();
}

LONGSHOT_REGISTER_TYPE(BGMLoop) {
    type.Base<engine::Component>();
}

}  // namespace game
