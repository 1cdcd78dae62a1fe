#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// 32 named layers: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI";
// the game names the others at start-up.
struct LayerMask {
    int value = ~0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}
    constexpr bool Contains(int layer) const { return (value & (1 << layer)) != 0; }
    static constexpr LayerMask Everything() { return {~0}; }
    static constexpr LayerMask Nothing() { return {0}; }

    static int NameToLayer(std::string_view name);  // -1 for an unknown name
    static std::string LayerToName(int layer);
    static void SetLayerName(int layer, std::string name);
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
