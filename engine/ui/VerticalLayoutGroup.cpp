/*
 * Registers the vertical layout group on its base and adds no fields.
 */
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine::ui {

LONGSHOT_REGISTER_TYPE(VerticalLayoutGroup) {
    type.Base<HorizontalOrVerticalLayoutGroup>();
}

}  // namespace engine::ui
