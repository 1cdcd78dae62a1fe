/*
 * Sorts the arguments of one subcommand into flags and value options by its OptionTable, then
 * turns the stored text into numbers, vectors or choices on request. The constructor checks names,
 * missing values and repeats only, so a malformed number is noticed when the command asks for it.
 * Each problem is thrown as a UsageError.
 */
#include "apps/longshot-ballistics/CommandLine.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

namespace ballistics_cli {

using game::BallisticsUtility;

CommandLine::CommandLine(const std::vector<std::string>& args, const OptionTable& table) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // "--bc=0.3" becomes the name "--bc" and the value "0.3"; a later '=' stays in the value.
        // Text without leading dashes is not split and ends up refused as an unexpected argument.
        if (const size_t eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        // A flag with a value, such as "--no-drag=1", does not match here and is refused below as
        // unknown. Repeating a flag changes nothing.
        if (table.flags.contains(name) && !inlineValue) {
            flags_.insert(name);
            continue;
        }
        if (!table.values.contains(name)) {
            if (!name.starts_with("--")) throw UsageError("unexpected argument '" + name + "'");
            throw UsageError("unknown option " + name);
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
            // The next argument is taken whatever it looks like, which is what lets "--gravity
            // -9.81" work.
            inlineValue = args[++i];
        }
        auto& list = values_[name];
        if (!list.empty() && !table.repeatable.contains(name))
            throw UsageError(name + " given more than once");
        list.push_back(*inlineValue);
    }
}

std::vector<std::string> CommandLine::Values(const std::string& name) const {
    const auto it = values_.find(name);
    return it == values_.end() ? std::vector<std::string>{} : it->second;
}

// A stored list is never empty, so front() is valid. For a repeatable option this is the first
// value given.
std::optional<std::string> CommandLine::Single(const std::string& name) const {
    const auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second.front();
}

double CommandLine::ParseNumber(const std::string& option, const std::string& text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so ptr != end refuses "12m". It does
    // accept "inf" and "nan", hence the finiteness test.
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        throw UsageError(option + ": '" + text + "' is not a number");
    return value;
}

double CommandLine::Double(const std::string& name, std::optional<double> fallback) const {
    const auto text = Single(name);
    if (!text) {
        if (!fallback) throw UsageError("missing " + name);
        return *fallback;
    }
    return ParseNumber(name, *text);
}

float CommandLine::ToFloat(const std::string& option, double value) {
    // Tested before the cast, because converting a double beyond float's range is undefined. 1e39
    // is refused here.
    if (std::fabs(value) > std::numeric_limits<float>::max())
        throw UsageError(option + ": out of range");
    return static_cast<float>(value);
}

float CommandLine::Float(const std::string& name, std::optional<float> fallback) const {
    return ToFloat(name, Double(name, fallback));
}

float CommandLine::PositiveFloat(const std::string& name, std::optional<float> fallback) const {
    const float value = Float(name, fallback);
    // Tested after the conversion to float, so a tiny value such as 1e-60, which becomes 0, is
    // refused too.
    if (!(value > 0.0f)) throw UsageError(name + " must be greater than 0");
    return value;
}

BallisticsUtility::DragGModel CommandLine::Drag() const {
    using G = BallisticsUtility::DragGModel;
    static const std::map<std::string, G> models = {{"G1", G::G1}, {"G2", G::G2}, {"G5", G::G5},
                                                    {"G6", G::G6}, {"G7", G::G7}, {"G8", G::G8}};
    const auto text = Single("--drag");
    if (!text) throw UsageError("missing --drag");
    std::string upper = *text;
    // toupper is undefined for negative values, which a plain char may hold, hence the cast.
    // Upper-casing makes "g7" match "G7".
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto it = models.find(upper);
    if (it == models.end())
        throw UsageError("--drag: unknown drag model '" + *text +
                         "' (expected G1, G2, G5, G6, G7 or G8)");
    return it->second;
}

engine::Vector3 CommandLine::Vector(const std::string& name) const {
    const auto text = Single(name);
    if (!text) return engine::Vector3(0.0f);
    std::vector<std::string> parts;
    std::stringstream stream(*text);
    for (std::string part; std::getline(stream, part, ',');) parts.push_back(part);
    // getline gives no empty part after a final comma, so "1,2,3," would pass as three parts
    // without the second test. Empty text gives no parts, and the first test then keeps back()
    // from being called on it.
    if (parts.size() != 3 || text->back() == ',')
        throw UsageError(name + ": expected X,Y,Z, got '" + *text + "'");
    engine::Vector3 v;
    for (int i = 0; i < 3; ++i) v[i] = ToFloat(name, ParseNumber(name, parts[i]));
    return v;
}

// The first choice is the default when the option is absent, so the list must not be empty.
// Matching is case-sensitive.
std::string CommandLine::Choice(const std::string& name,
                                const std::vector<std::string>& choices) const {
    const auto text = Single(name);
    if (!text) return choices.front();
    for (const auto& choice : choices)
        if (*text == choice) return choice;
    std::string expected;
    // Joins the choices for the message: table, json and csv become "table, json or csv".
    for (size_t i = 0; i < choices.size(); ++i)
        expected += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + choices[i];
    throw UsageError(name + ": unknown value '" + *text + "' (expected " + expected + ")");
}

}  // namespace ballistics_cli
