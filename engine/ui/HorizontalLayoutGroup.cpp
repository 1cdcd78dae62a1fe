/*
 * Registers HorizontalLayoutGroup under its base type, adding no fields of its own.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

namespace engine::ui {

LONGSHOT_REGISTER_TYPE(HorizontalLayoutGroup) {
    type.Base<HorizontalOrVerticalLayoutGroup>();
}

}  // namespace engine::ui
