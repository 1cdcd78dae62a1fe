/*
 * Holds the tag list and the 32 layer names in function statics that start with built-in names,
 * and replaces them from a JSON asset. Load reads tags and layers separately, and each reader
 * fills a local copy that it installs only when the whole list is valid. Nothing here locks, so
 * changes must not overlap with lookups on other threads.
 */
#include "engine/core/Layers.h"

#include <algorithm>
#include <array>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {
namespace {

std::array<std::string, 32> BuiltInLayers() {
    std::array<std::string, 32> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
}

std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = BuiltInLayers();
    return names;
}

std::vector<std::string>& TagList() {
    static std::vector<std::string> tags{"Untagged", "MainCamera"};
    return tags;
}

bool ReadTags(const Json& doc, const std::string& file) {
    const auto it = doc.find("tags");
    if (it == doc.end() || !it->is_array()) {
        Log::Error(file + ": \"tags\" is missing or not a list");
        return false;
    }
    std::vector<std::string> tags;
    for (const Json& tag : *it) {
        if (!tag.is_string() || tag.get<std::string>().empty()) {
            Log::Error(file + ": a tag is not a name: " + tag.dump());
            return false;
        }
        tags.push_back(tag.get<std::string>());
    }
    // Replaces the built-in tags too, so a file that omits "Untagged" removes it.
    TagList() = std::move(tags);
    return true;
}

bool ReadLayers(const Json& doc, const std::string& file) {
    const auto it = doc.find("layers");
    if (it == doc.end() || !it->is_array()) {
        Log::Error(file + ": \"layers\" is missing or not a list");
        return false;
    }
    // Starts empty, so an index the file leaves out loses its built-in name.
    std::array<std::string, 32> names;
    for (const Json& layer : *it) {
        const auto index = layer.find("index");
        const auto name = layer.find("name");
        const bool valid = layer.is_object() && index != layer.end() &&
                           index->is_number_integer() && name != layer.end() && name->is_string() &&
                           !name->get<std::string>().empty();
        const int i = valid ? index->get<int>() : -1;
        // -1 stands for a malformed entry. A repeated index is caught by its slot, already filled
        // because names accepted here are not empty.
        if (i < 0 || i >= 32 || !names[i].empty()) {
            Log::Error(file +
                       ": a layer needs an unused index from 0 to 31 and a name: " + layer.dump());
            return false;
        }
        names[i] = name->get<std::string>();
    }
    Names() = std::move(names);
    return true;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    const auto& n = Names();
    // Blank slots are skipped, so an empty name gives -1. If two layers share a name, the lower
    // index wins.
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
    // Unknown names add no bit. With the built-in names, "Default" and "UI" give 1 | 32 = 33.
    for (auto name : names)
        if (int l = NameToLayer(name); l >= 0) mask |= 1 << l;
    return {mask};
}

bool TagsAndLayers::Load(std::string_view path) {
    const std::string file(path);
    const std::optional<std::string> text = Resources::ReadText(path);
    if (!text) {
        Log::Error(file + ": the tag and layer table is missing; keeping the built-in names");
        return false;
    }
    // Parsing without exceptions gives a discarded value for bad text, which is_object() also
    // rejects.
    const Json doc = Json::parse(*text, nullptr, false);
    if (!doc.is_object()) {
        Log::Error(file + ": not a JSON object; keeping the built-in names");
        return false;
    }
    // Both run before the results are combined, so a bad tag list does not keep good layers from
    // loading.
    const bool tags = ReadTags(doc, file);
    const bool layers = ReadLayers(doc, file);
    return tags && layers;
}

bool TagsAndLayers::IsTag(std::string_view tag) {
    const auto& tags = TagList();
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

const std::vector<std::string>& TagsAndLayers::Tags() {
    return TagList();
}

}  // namespace engine
