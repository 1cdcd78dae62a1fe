/*
 * Parses the options, checks the input files and only then builds the host, whose result becomes
 * the exit code; a refused option or file exits with 2 before that.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "apps/longshot/GameHost.h"
#include "apps/longshot/Options.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const longshot::ParseResult parsed = longshot::ParseOptions(args);
    // Tested before the error, so help wins when both are set.
    if (parsed.help) {
        std::fputs(longshot::Usage(), stdout);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "longshot: %s\n%s", parsed.error.c_str(), longshot::Usage());
        return 2;
    }
    if (const std::string problem = longshot::CheckInputFiles(parsed.options); !problem.empty()) {
        std::fprintf(stderr, "longshot: %s\n", problem.c_str());
        return 2;
    }
    longshot::GameHost host(parsed.options);
    return host.Run();
}
