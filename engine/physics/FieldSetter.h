#pragma once
// Scene-file fields of the physics components go through their setters, so a value read into
// a live component reshapes it in the world.
#include <functional>
#include <type_traits>

#include "engine/core/TypeRegistry.h"

namespace engine {

template <class C, class V>
std::function<void(C&, const Json&, LoadContext&)> Setter(void (C::*set)(V)) {
    return [set](C& component, const Json& j, LoadContext& ctx) {
        std::decay_t<V> value{};
        ReadField(j, value, ctx);
        (component.*set)(std::move(value));
    };
}

}  // namespace engine
