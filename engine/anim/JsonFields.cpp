/*
 * Keeps ctx.field spelling out the path to the value being read, so that load messages can name
 * it, and reports the keys a reader does not know.
 */
#include "engine/anim/JsonFields.h"

#include <algorithm>

namespace engine::animjson {

FieldScope::FieldScope(LoadContext& ctx, std::string_view sub) : ctx_(ctx), outer_(ctx.field) {
    // An index joins without a dot: below "clips[0]", "time" gives "clips[0].time" but "[2]" gives
    // "clips[0][2]".
    if (!outer_.empty() && !sub.starts_with('[')) ctx.field += '.';
    ctx.field += sub;
}

std::string Index(std::string_view list, size_t i) {
    return std::string(list) + "[" + std::to_string(i) + "]";
}

void WarnUnknownKeys(const Json& j, std::initializer_list<std::string_view> known,
                     LoadContext& ctx) {
    for (const auto& [key, value] : j.items()) {
        if (std::find(known.begin(), known.end(), key) != known.end()) continue;
        FieldScope scope(ctx, key);
        ctx.Warning("unknown field");
    }
}

}  // namespace engine::animjson
