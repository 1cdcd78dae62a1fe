#pragma once
#include <string_view>

namespace engine {

// Keys and mouse buttons by the names game code and scripts use ("Escape", "LeftShift", "R",
// "Alpha4", "Mouse0"). Mouse0..Mouse6 are the mouse buttons 0 (left), 1 (right), 2 (middle)...
// clang-format off
#define LONGSHOT_KEY_CODES(X)                                                                    \
    X(A) X(B) X(C) X(D) X(E) X(F) X(G) X(H) X(I) X(J) X(K) X(L) X(M) X(N) X(O) X(P) X(Q) X(R)    \
    X(S) X(T) X(U) X(V) X(W) X(X) X(Y) X(Z)                                                      \
    X(Alpha0) X(Alpha1) X(Alpha2) X(Alpha3) X(Alpha4)                                            \
    X(Alpha5) X(Alpha6) X(Alpha7) X(Alpha8) X(Alpha9)                                            \
    X(Space) X(Return) X(Escape) X(Backspace) X(Tab) X(Delete)                                   \
    X(LeftShift) X(RightShift) X(LeftControl) X(RightControl) X(LeftAlt) X(RightAlt)             \
    X(UpArrow) X(DownArrow) X(LeftArrow) X(RightArrow)                                           \
    X(F1) X(F2) X(F3) X(F4) X(F5) X(F6) X(F7) X(F8) X(F9) X(F10) X(F11) X(F12)                   \
    X(Mouse0) X(Mouse1) X(Mouse2) X(Mouse3) X(Mouse4) X(Mouse5) X(Mouse6)
// clang-format on

#define LONGSHOT_KEY_ENUMERATOR(name) name,
enum class KeyCode { None, LONGSHOT_KEY_CODES(LONGSHOT_KEY_ENUMERATOR) Count };
#undef LONGSHOT_KEY_ENUMERATOR

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);
inline constexpr int kMouseButtonCount = 7;

// None for a name that is no key; case does not matter.
KeyCode KeyCodeFromName(std::string_view name);
std::string_view KeyCodeName(KeyCode key);

// None for a button outside 0..6.
KeyCode MouseButtonKey(int button);

}  // namespace engine
