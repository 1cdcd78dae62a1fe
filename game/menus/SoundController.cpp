/*
 * Publishes the live instance through Static as the component awakes; the static reset clears it
 * again.
 */
#include "game/menus/SoundController.h"

#include "engine/core/StaticReset.h"
#include "engine/core/TypeRegistry.h"
#include "game/menus/MenuParts.h"

namespace game {

engine::Ref<SoundController> SoundController::Static;

void SoundController::Awake() {
    Static = this;
    // Without a persistent music holder, the source assigned to the field stays in use.
    if (auto music = menus::MusicSource()) GameplaySound = music;
}

LONGSHOT_STATIC_RESET(SoundController) {
    SoundController::Static.reset();
}

LONGSHOT_REGISTER_TYPE(SoundController) {
    type.Base<engine::Component>();
    type.Field("GameplaySound", &SoundController::GameplaySound);
    type.Field("levelWin", &SoundController::levelWin);
    type.Field("levelFail", &SoundController::levelFail);
}

}  // namespace game
