#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// 32 named layers. The names come from the project's table (TagsAndLayers); until it is read,
// 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water" and 5 "UI".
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

// The project's tags and layer names, kept in one asset that every engine reads as it starts,
// so scenes and code use the same names.
class TagsAndLayers {
public:
    static constexpr const char* kAsset = "config/tags_layers.json";

    // Takes the names from the asset. A missing or malformed table is logged, naming what is
    // wrong, and the names it could not give stay as they were; false then.
    static bool Load(std::string_view path = kAsset);
    static bool IsTag(std::string_view tag);
    static const std::vector<std::string>& Tags();
};

}  // namespace engine
