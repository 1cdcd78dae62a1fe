/*
 * A layout group whose behaviour comes from its base, built with 1.
 */
#pragma once
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace engine::ui {

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(1) {}
};

}  // namespace engine::ui
