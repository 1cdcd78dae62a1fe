#pragma once
#include <string>
#include <vector>

namespace ballistics_cli {

// Each prints its result to stdout and returns the exit code; bad arguments throw UsageError.
int RunRetard(const std::vector<std::string>& args);
int RunCard(const std::vector<std::string>& args);
int RunFly(const std::vector<std::string>& args);

}  // namespace ballistics_cli
