/*
 * Remembers which fields an object's own data wrote and lets a named style fill in the rest. Field
 * readers call MarkAuthored as they read; UseStyle finds the style and hands it to ApplyStyle, and
 * ApplyStyleFields runs the same readers for keys without a mark. The applying_ flag tells the two
 * kinds of read apart.
 */
#include "engine/ui/Stylable.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/ui/StyleSheet.h"

namespace engine::ui {

void Stylable::MarkAuthored(const std::string& field, const Json* value) {
    // A style's values pass through the same readers, so without this guard they would be marked
    // as authored and block a later style.
    if (applying_) return;
    if (value && value->is_object())
        for (const auto& [key, _] : value->items()) authored_.push_back(field + "." + key);
    else
        authored_.push_back(field);
}

bool Stylable::IsAuthored(std::string_view field) const {
    return std::find(authored_.begin(), authored_.end(), field) != authored_.end();
}

void Stylable::UseStyle(const std::string& name, LoadContext& ctx) {
    // Holding the shared pointer keeps `fields` valid through ApplyStyle, even if the current
    // sheet is replaced meanwhile.
    const auto sheet = StyleSheet::Current();
    const Json* fields = sheet->Find(name);
    if (!fields) {
        ctx.Warning("unknown style \"" + name + "\" (not in " + sheet->file() + ")");
        return;
    }
    style_ = name;
    const std::string outer = ctx.field;
    ctx.field = outer + "(" + name + ")";
    ApplyStyle(*fields, ctx);
    ctx.field = outer;
}

void Stylable::ApplyStyleFields(Component& self, const Json& fields, LoadContext& ctx) {
    const TypeInfo* type = self.typeInfo();
    if (!type || !fields.is_object()) return;
    const std::string outer = ctx.field;
    applying_ = true;
    for (const auto& [key, value] : fields.items()) {
        const FieldInfo* field = type->FindField(key);
        // Keys this type lacks are passed over silently, and a style cannot pull in another style.
        if (!field || key == "style" || IsAuthored(key)) continue;
        Json given = value;
        // With "colors.normalColor" authored, a style's "colors" block reaches the reader without
        // normalColor but with its pressedColor. The loop walks `value` and erases from the copy,
        // so its iterator stays valid.
        if (given.is_object())
            for (const auto& [sub, _] : value.items())
                if (IsAuthored(key + "." + sub)) given.erase(sub);
        ctx.field = outer + "." + key;
        // A field that fails to read is reported and the remaining ones still apply.
        try {
            field->read(&self, given, ctx);
        } catch (const std::exception& e) {
            ctx.Error(e.what());
        }
    }
    applying_ = false;
    ctx.field = outer;
}

}  // namespace engine::ui
