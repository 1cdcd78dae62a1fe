#pragma once
// Where the rig reads its named axes: the on-screen controls in touch mode, the engine's input
// axes otherwise.
#include <string_view>

namespace game::rig {

bool MobileControls();
float Axis(std::string_view name);

}  // namespace game::rig
