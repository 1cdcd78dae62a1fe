/*
 * Registers the group's settings for loading; the walk in Canvas.cpp reads alpha, blocksRaycasts
 * and ignoreParentGroups straight from the fields.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/TypeRegistry.h"

namespace engine::ui {

LONGSHOT_REGISTER_TYPE(CanvasGroup) {
    type.Base<Component>();
    type.Field("alpha", &CanvasGroup::alpha);
    type.Field("interactable", &CanvasGroup::interactable);
    type.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    type.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace engine::ui
