#pragma once
#include <span>

#include "game/ballistics/BallisticsUtility.h"

namespace game {

// One velocity band of a drag function: retardation = a * v^m / BC for v in (previous upTo, upTo].
struct DragBand {
    double upTo;  // ft/s, inclusive
    double a;
    double m;
};

// Bands in rising order; the last one has no upper limit. Empty for an unknown model.
std::span<const DragBand> DragTable(BallisticsUtility::DragGModel model);

}  // namespace game
