#pragma once
#include <string>

namespace engine {

// A broken engine invariant: code that is wrong, not input that is bad.
struct AssertInfo {
    const char* condition;
    std::string message;
    const char* file;
    int line;
};

// Called when an assert fails. It does not return: the default logs the failure and aborts;
// tests install one that throws, so they can trap the failure.
using AssertHandler = void (*)(const AssertInfo&);

// Installs a handler (null: the default) and returns the one it replaces.
AssertHandler SetAssertHandler(AssertHandler handler);

[[noreturn]] void AssertFailed(const char* condition, std::string message, const char* file,
                               int line);

}  // namespace engine

// The message is built only when the condition fails.
#define LONGSHOT_ASSERT(condition, message) \
    ((condition) ? static_cast<void>(0)     \
                 : ::engine::AssertFailed(#condition, (message), __FILE__, __LINE__))
