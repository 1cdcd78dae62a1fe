#pragma once
// Names of an enumeration's values, so data files can say "G7" as well as 4. A table sits in
// the header that declares its enumeration, right after it: every file that sees the
// enumeration sees the same table, and none reads it by number only.
//   enum class Mode { Slow, Fast };
//   LONGSHOT_ENUM_NAMES(Mode, {"Slow", Mode::Slow}, {"Fast", Mode::Fast});  // at global scope
#include <span>
#include <string_view>
#include <utility>

namespace engine {

template <class E>
struct EnumNames {
    static constexpr bool defined = false;
};

}  // namespace engine

#define LONGSHOT_ENUM_NAMES(E, ...)                                                   \
    template <>                                                                       \
    struct engine::EnumNames<E> {                                                     \
        static constexpr bool defined = true;                                         \
        static std::span<const std::pair<std::string_view, E>> Values() {             \
            static constexpr std::pair<std::string_view, E> values[] = {__VA_ARGS__}; \
            return values;                                                            \
        }                                                                             \
    }
