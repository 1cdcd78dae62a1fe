#pragma once
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/ballistics/BallisticsUtility.h"

namespace ballistics_cli {

// A bad command line; the message names the problem in one line.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct OptionTable {
    std::set<std::string> values;      // options that take a value ("--bc")
    std::set<std::string> flags;       // options without one ("--no-drag")
    std::set<std::string> repeatable;  // value options that may be given more than once
};

// The options of one subcommand, checked against its table.
class CommandLine {
public:
    CommandLine(const std::vector<std::string>& args, const OptionTable& table);

    bool Flag(const std::string& name) const { return flags_.contains(name); }
    std::vector<std::string> Values(const std::string& name) const;

    // A finite number; without a fallback the option is required.
    double Double(const std::string& name, std::optional<double> fallback = std::nullopt) const;
    float Float(const std::string& name, std::optional<float> fallback = std::nullopt) const;
    float PositiveFloat(const std::string& name,
                        std::optional<float> fallback = std::nullopt) const;
    game::BallisticsUtility::DragGModel Drag() const;
    engine::Vector3 Vector(const std::string& name) const;  // "X,Y,Z", zero when absent
    std::string Choice(const std::string& name, const std::vector<std::string>& choices) const;

    static double ParseNumber(const std::string& option, const std::string& text);
    static float ToFloat(const std::string& option, double value);

private:
    std::optional<std::string> Single(const std::string& name) const;

    std::map<std::string, std::vector<std::string>> values_;
    std::set<std::string> flags_;
};

}  // namespace ballistics_cli
