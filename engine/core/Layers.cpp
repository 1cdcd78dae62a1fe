#include "engine/core/Layers.h"

#include <array>

namespace engine {
namespace {
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    const auto& n = Names();
    for (int i = 0; i < 32; ++i)
        if (!n[i].empty() && n[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    return layer >= 0 && layer < 32 ? Names()[layer] : std::string();
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < 32) Names()[layer] = std::move(name);
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (auto name : names)
        if (int l = NameToLayer(name); l >= 0) mask |= 1 << l;
    return {mask};
}

}  // namespace engine
