/*
 * Translates between KeyCode values and their names, and from mouse button numbers to keys, with
 * the names built from the same list as the enum.
 */
#include "engine/input/KeyCode.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace engine {
namespace {

#define LONGSHOT_KEY_NAME(name) #name,
// "None" comes first because it is enumerator 0, which makes each key's value its index here.
constexpr std::array<std::string_view, kKeyCodeCount> kNames{"None",
                                                             LONGSHOT_KEY_CODES(LONGSHOT_KEY_NAME)};
#undef LONGSHOT_KEY_NAME

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

KeyCode KeyCodeFromName(std::string_view name) {
    for (int i = 1; i < kKeyCodeCount; ++i)
        if (SameIgnoringCase(kNames[i], name)) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

std::string_view KeyCodeName(KeyCode key) {
    const int i = static_cast<int>(key);
    return i >= 0 && i < kKeyCodeCount ? kNames[i] : kNames[0];
}

KeyCode MouseButtonKey(int button) {
    if (button < 0 || button >= kMouseButtonCount) return KeyCode::None;
    // Relies on Mouse0 to Mouse6 being listed in a row: button 2 gives Mouse2.
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
}

}  // namespace engine
