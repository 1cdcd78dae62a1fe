#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {
namespace {

void LogAndAbort(const AssertInfo& info) {
    const std::string line = "Assertion failed: " + info.message + " (" + info.condition + ", " +
                             info.file + ":" + std::to_string(info.line) + ")";
    Log::Error(line);
    std::fprintf(stderr, "%s\n", line.c_str());  // the log may not echo, and this is the end
    std::abort();
}

AssertHandler gHandler = LogAndAbort;

}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
    AssertHandler previous = gHandler;
    gHandler = handler ? handler : LogAndAbort;
    return previous;
}

void AssertFailed(const char* condition, std::string message, const char* file, int line) {
    gHandler({condition, std::move(message), file, line});
    std::abort();  // a handler that returned: going on would run past the broken invariant
}

}  // namespace engine
