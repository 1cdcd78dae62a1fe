#pragma once
// Reading nested animation data (clips, controllers) with errors that name the exact field:
// "scenes/Hunt.json: Deer: Animation.clips[0].tracks[1].keys[2].time: expected a number".
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/TypeRegistry.h"

namespace engine::animjson {

// Points ctx.field at a sub-field ("tracks[1]", "time") while it lives.
class FieldScope {
public:
    FieldScope(LoadContext& ctx, std::string_view sub);
    ~FieldScope() { ctx_.field = std::move(outer_); }
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;

private:
    LoadContext& ctx_;
    std::string outer_;
};

std::string Index(std::string_view list, size_t i);  // "tracks[1]"

// Warns, per key, about keys that are not among `known`.
void WarnUnknownKeys(const Json& j, std::initializer_list<std::string_view> known,
                     LoadContext& ctx);

// Reads j[key] into `out` when present. False (with an error naming the field) when the value is
// malformed; `out` is then unchanged.
template <class T>
bool ReadOptional(const Json& j, std::string_view key, T& out, LoadContext& ctx) {
    const auto it = j.find(key);
    if (it == j.end()) return true;
    FieldScope scope(ctx, key);
    try {
        T value = out;
        ReadField(*it, value, ctx);
        out = std::move(value);
        return true;
    } catch (const std::exception& e) {
        ctx.Error(e.what());
        return false;
    }
}

// As ReadOptional, but a missing key is an error too.
template <class T>
bool ReadRequired(const Json& j, std::string_view key, T& out, LoadContext& ctx) {
    if (!j.contains(key)) {
        FieldScope scope(ctx, key);
        ctx.Error("missing");
        return false;
    }
    return ReadOptional(j, key, out, ctx);
}

}  // namespace engine::animjson
