/*
 * Picks the subcommand from the first argument, hands it the remaining ones and turns the outcome
 * into an exit code. Results go to stdout and problems to stderr.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "apps/longshot-ballistics/CommandLine.h"
#include "apps/longshot-ballistics/Commands.h"

namespace {

constexpr const char* kUsage =
    "usage: longshot-ballistics retard|card|fly [options]\n"
    "  retard --drag G1 --bc 0.295 --fps 2225 [--fps V ...]\n"
    "  card --drag G7 --bc 0.243 --velocity 850 [--mass 16] [--no-drag] [--gravity -9.81]\n"
    "       --zero 200 [--max 1000] [--step 100] [--wind X,Y,Z] [--format table|json|csv]\n"
    "  fly --drag G1 --bc 0.295 --velocity 800 [--mass 16] [--diameter 9] [--length 29.69]\n"
    "      [--twist 254] [--elevation DEG] [--zero M] [--wind X,Y,Z] [--pressure 101.325]\n"
    "      [--temperature 25] [--gravity -9.81] [--lifetime 3] [--no-drag] [--no-wind]\n"
    "      [--no-spin] [--format json]\n";

// Returns the exit code for a bad command line, so callers can report and leave in one statement.
int Fail(const std::string& problem) {
    std::fprintf(stderr, "longshot-ballistics: %s\n", problem.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace ballistics_cli;
    if (argc < 2) return Fail("missing command (retard, card or fly); --help shows the usage");
    const std::string command = argv[1];
    // Must stay after the argc check: with a command and nothing else both ends are equal and the
    // list is empty, but with argc below 2 the range would be invalid.
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "--help" || command == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    try {
        if (command == "retard") return RunRetard(args);
        if (command == "card") return RunCard(args);
        if (command == "fly") return RunFly(args);
        return Fail("unknown command '" + command + "' (expected retard, card or fly)");
    } catch (const UsageError& e) {
        return Fail(e.what());
    }
}
