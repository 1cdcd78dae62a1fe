/*
 * Keeps one process-wide style sheet and builds sheets from JSON. Current fills the shared slot on
 * first use through LoadDefault and Parse, unless SetCurrent has already put a sheet there.
 * Loading problems are logged and still yield a usable, possibly empty, sheet, so callers of
 * Current after a load need no null check.
 */
#include "engine/ui/StyleSheet.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine::ui {
namespace {

std::shared_ptr<const StyleSheet>& Slot() {
    static std::shared_ptr<const StyleSheet> sheet;
    return sheet;
}

std::shared_ptr<const StyleSheet> LoadDefault() {
    const auto text = Resources::ReadText(StyleSheet::kPath);
    if (!text) {
        Log::Error(std::string(StyleSheet::kPath) + ": style sheet not found; no styles apply");
        // The empty "styles" object satisfies Parse, so a missing file is logged once.
        return StyleSheet::Parse(Json::object({{"styles", Json::object()}}), StyleSheet::kPath);
    }
    // With exceptions turned off, malformed text comes back as a discarded value, which is tested
    // before use.
    const Json doc = Json::parse(*text, nullptr, false);
    if (doc.is_discarded()) Log::Error(std::string(StyleSheet::kPath) + ": not valid JSON");
    return StyleSheet::Parse(doc.is_discarded() ? Json::object() : doc, StyleSheet::kPath);
}

}  // namespace

std::shared_ptr<const StyleSheet> StyleSheet::Current() {
    // Setting a null sheet empties the slot, so the next call here loads the default again.
    if (!Slot()) Slot() = LoadDefault();
    return Slot();
}

void StyleSheet::SetCurrent(std::shared_ptr<const StyleSheet> sheet) {
    Slot() = std::move(sheet);
}

std::shared_ptr<StyleSheet> StyleSheet::Parse(const Json& document, std::string file) {
    auto sheet = std::make_shared<StyleSheet>();
    sheet->file_ = std::move(file);
    const auto styles = document.is_object() ? document.find("styles") : document.end();
    if (!document.is_object() || styles == document.end() || !styles->is_object()) {
        Log::Error(sheet->file_ + ": a style sheet needs a \"styles\" object");
        return sheet;
    }
    for (const auto& [name, fields] : styles->items()) {
        // One malformed entry is dropped and the other styles are kept.
        if (fields.is_object())
            sheet->styles_[name] = fields;
        else
            Log::Error(sheet->file_ + ": " + name + ": a style must be an object of fields");
    }
    return sheet;
}

const Json* StyleSheet::Find(std::string_view name) const {
    const auto it = styles_.find(std::string(name));
    // The pointer refers into this sheet's own JSON, so it must not outlive the sheet.
    return it == styles_.end() ? nullptr : &*it;
}

}  // namespace engine::ui
