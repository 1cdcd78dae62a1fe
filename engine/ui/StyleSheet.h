#pragma once
// Named looks shared by UI objects, from "ui/styles.json":
//   {"styles": {
//     "Title": {"fontSize": 56, "fontStyle": "Bold", "color": "#f4ecd8"},
//     "Primary": {"colors": {"normalColor": "#ffffff", "pressedColor": "#b0b0b0"},
//                 "image": {"color": "#35593a", "cornerRadius": 14},
//                 "text": {"color": "#ffffff", "fontSize": 30, "fontStyle": "Bold"}}}}
// A style holds field values as scene files write them. A Text, Image or other graphic takes
// the fields it has; a control (Button, Toggle, Slider) takes its own ("colors", "transition"),
// hands "image" to its target graphic and "text" to the labels below it that have no style of
// their own. Fields written on the object itself win over its style.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/TypeRegistry.h"

namespace engine::ui {

class StyleSheet {
public:
    static constexpr const char* kPath = "ui/styles.json";

    // The sheet styles are looked up in: the one set, else kPath loaded on first use (an empty
    // sheet, logged, when it is missing or malformed).
    static std::shared_ptr<const StyleSheet> Current();
    static void SetCurrent(std::shared_ptr<const StyleSheet> sheet);
    // A sheet from its document; problems are logged with `file` and the sheet keeps the rest.
    static std::shared_ptr<StyleSheet> Parse(const Json& document, std::string file);

    const std::string& file() const { return file_; }
    // The fields of the named style, or null.
    const Json* Find(std::string_view name) const;

private:
    std::string file_;
    Json styles_ = Json::object();
};

}  // namespace engine::ui
