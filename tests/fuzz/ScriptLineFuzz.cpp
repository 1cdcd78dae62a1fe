// Script lines through the step parser; each line of the input is one step as a script has it.
#include <string>
#include <string_view>

#include "apps/longshot/ScriptRunner.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::QuietLog();
    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (!input.empty()) {
        const size_t end = input.find('\n');
        std::string problem;
        longshot::ParseScriptLine(input.substr(0, end), problem);
        if (end == std::string_view::npos) break;
        input.remove_prefix(end + 1);
    }
    return 0;
}
