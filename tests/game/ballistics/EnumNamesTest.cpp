// Includes only the headers that declare the enumerations: each must bring its own name table.
#include <gtest/gtest.h>

#include <string_view>

#include "game/ballistics/BallisticSurface.h"
#include "game/ballistics/BallisticsUtility.h"
#include "game/ballistics/BulletProperties.h"
#include "game/ballistics/MeasurementUnits.h"

namespace game {
namespace {

template <class E>
bool Names(std::string_view name, E value) {
    if (!engine::EnumNames<E>::defined) return false;
    for (const auto& [n, v] : engine::EnumNames<E>::Values())
        if (n == name) return v == value;
    return false;
}

TEST(EnumNamesTest, EveryBallisticEnumerationCarriesItsNamesInItsOwnHeader) {
    EXPECT_TRUE(Names("Metric", MeasurementUnits::Metric));
    EXPECT_TRUE(Names("G7", BallisticsUtility::DragGModel::G7));
    EXPECT_TRUE(Names("SR50BMG", BulletProperties::BulletPresets::SR50BMG));
    EXPECT_TRUE(Names("Steel", BallisticSurface::SurfacePreset::Steel));
}

}  // namespace
}  // namespace game
