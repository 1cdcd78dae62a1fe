/*
 * Makes the shared row-or-column layout a row by passing 0, horizontal, as main axis.
 */
#pragma once
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace engine::ui {

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(0) {}
};

}  // namespace engine::ui
