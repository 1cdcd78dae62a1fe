#pragma once
// The one layout of scene, prefab, material and level files, so diffs show content only:
// two-space indents, one key per line, and an array or object that fits the line and holds
// at most three levels of containers on one line, as in "position": [0, 3, -8].
#include <nlohmann/json.hpp>
#include <string>

namespace tools {

using OrderedJson = nlohmann::ordered_json;

inline constexpr int kAssetLineWidth = 100;

// The formatted text, ending in a newline.
std::string FormatAsset(const OrderedJson& document);
// Parses `text` (keeping key order) and formats it; throws nlohmann::json::parse_error.
std::string FormatAssetText(const std::string& text);

}  // namespace tools
