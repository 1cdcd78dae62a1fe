/*
 * Prints the retardation for each --fps value, one per line in the order given, for one drag model
 * and coefficient, in double precision.
 */
#include <cstdio>

#include "apps/longshot-ballistics/CommandLine.h"
#include "apps/longshot-ballistics/Commands.h"
#include "game/ballistics/BallisticsUtility.h"

namespace ballistics_cli {

int RunRetard(const std::vector<std::string>& args) {
    const CommandLine line(args, {{"--drag", "--bc", "--fps"}, {}, {"--fps"}});
    const auto model = line.Drag();
    const double bc = line.Double("--bc");
    if (!(bc > 0.0)) throw UsageError("--bc must be greater than 0");
    const auto speeds = line.Values("--fps");
    if (speeds.empty()) throw UsageError("missing --fps");
    std::vector<double> fps;
    // Every speed is parsed before the first line is printed, so a bad one leaves stdout empty.
    for (const auto& text : speeds) fps.push_back(CommandLine::ParseNumber("--fps", text));
    for (const double v : fps)
        std::printf("%.17g\n", game::BallisticsUtility::GetRetardation(v, bc, model));
    return 0;
}

}  // namespace ballistics_cli
