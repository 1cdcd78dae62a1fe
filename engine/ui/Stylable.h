#pragma once
// What a UI component needs to take a shared style (StyleSheet.h) under the fields its scene
// file writes: the fields read from the file are remembered, and a style fills in only the
// others, whichever order the keys come in. Register such fields with StyledField and the
// "style" field with StyleField<T>().
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine::ui {

class Stylable {
public:
    virtual ~Stylable() = default;

    // The style named in the scene file, or empty.
    const std::string& style() const { return style_; }
    // Reads a style's fields into this object through the type's field readers, skipping those
    // its file gave. `self` is the component this mixin belongs to; problems are reported
    // under ctx.field + "." + the style's key.
    void ApplyStyleFields(Component& self, const Json& fields, LoadContext& ctx);
    // Looks the named style up and applies it; an unknown name is a warning.
    void UseStyle(const std::string& name, LoadContext& ctx);

    // `value` given: one mark per key of the object (a block whose keys are separate fields).
    void MarkAuthored(const std::string& field, const Json* value = nullptr);
    bool IsAuthored(std::string_view field) const;

protected:
    // Applies the style's fields to this object (and, for a control, to its parts).
    virtual void ApplyStyle(const Json& fields, LoadContext& ctx) = 0;

private:
    std::string style_;
    std::vector<std::string> authored_;
    bool applying_ = false;
};

// Registers a field read from scene files as usual and remembered as written on the object;
// `perKey` remembers each key of a block (a colour block) on its own.
template <class T, class M>
void StyledField(FieldTable<T>& type, const std::string& field, M T::*member, bool perKey = false) {
    type.Field(field, [field, member, perKey](T& o, const Json& j, LoadContext& ctx) {
        ReadField(j, o.*member, ctx);
        o.MarkAuthored(field, perKey ? &j : nullptr);
    });
}

template <class T>
std::function<void(T&, const Json&, LoadContext&)> StyleField() {
    return [](T& o, const Json& j, LoadContext& ctx) {
        std::string name;
        ReadField(j, name, ctx);
        o.UseStyle(name, ctx);
    };
}

}  // namespace engine::ui
