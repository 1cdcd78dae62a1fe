/*
 * Registers the layout overrides by name for loading. A size left out keeps its default of -1,
 * which LayoutUtility::GetSize reads as not set.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/core/TypeRegistry.h"

namespace engine::ui {

LONGSHOT_REGISTER_TYPE(LayoutElement) {
    type.Base<Component>();
    type.Field("ignoreLayout", &LayoutElement::ignoreLayout);
    type.Field("minWidth", &LayoutElement::minWidth);
    type.Field("minHeight", &LayoutElement::minHeight);
    type.Field("preferredWidth", &LayoutElement::preferredWidth);
    type.Field("preferredHeight", &LayoutElement::preferredHeight);
}

}  // namespace engine::ui
