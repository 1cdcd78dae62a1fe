/*
 * Parses JSON text under a nesting limit and reads checked values out of the result. Bad text is
 * logged and gives nullopt, while a value of the wrong kind or range throws FieldError for the
 * caller to handle. Quotations for messages are built by Escaped or Append, which stop early, and
 * then trimmed by Cut.
 */
#include "engine/core/JsonRead.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Not derived from Json::exception, so ParseJson can tell the depth limit from a syntax error.
struct TooDeep {};

std::string Escaped(std::string_view text) {
    // Bytes past the limit never show, so they are not escaped either.
    const std::string_view shown = text.substr(0, kMaxQuoteLength + 1);
    // Escaping to ASCII lets Cut slice at any byte. The replace handler matters because substr may
    // split a UTF-8 character, which the default handler would answer with an exception.
    return Json(std::string(shown)).dump(-1, ' ', true, Json::error_handler_t::replace);
}

std::string Cut(std::string s) {
    if (s.size() > kMaxQuoteLength) {
        s.resize(kMaxQuoteLength - 3);
        s += "...";
    }
    return s;
}

// Stops as soon as the text is longer than a quotation may be, so depth and size cost nothing.
void Append(const Json& j, std::string& out) {
    // Each level writes its bracket before recursing, so this test also bounds the recursion to
    // about 200 levels.
    if (out.size() > kMaxQuoteLength) return;
    if (j.is_string()) {
        out += Escaped(j.get_ref<const std::string&>());
    } else if (j.is_object()) {
        out += '{';
        for (auto it = j.begin(); it != j.end() && out.size() <= kMaxQuoteLength; ++it) {
            if (it != j.begin()) out += ", ";
            out += Escaped(it.key());
            out += ": ";
            Append(it.value(), out);
        }
        out += '}';
    } else if (j.is_array()) {
        out += '[';
        for (auto it = j.begin(); it != j.end() && out.size() <= kMaxQuoteLength; ++it) {
            if (it != j.begin()) out += ", ";
            Append(*it, out);
        }
        out += ']';
    } else if (j.is_number_float() && !std::isfinite(j.get<double>())) {
        // dump() would print an infinity or NaN as null, hiding the real problem.
        out += "a number too large";
    } else if (j.is_binary()) {
        out += "binary data";
    } else {
        out += j.dump();
    }
}

}  // namespace

std::optional<Json> ParseJson(std::string_view text, std::string_view file) {
    const Json::parser_callback_t limit = [](int depth, Json::parse_event_t event, Json&) {
        const bool opens = event == Json::parse_event_t::object_start ||
                           event == Json::parse_event_t::array_start;
        // The root arrives with depth 0, so 256 nested levels pass and the start of the 257th
        // throws.
        if (opens && depth >= kMaxJsonDepth) throw TooDeep{};
        return true;
    };
    try {
        return Json::parse(text, limit);
    } catch (const TooDeep&) {
        Log::Error(std::string(file) + ": nested deeper than " + std::to_string(kMaxJsonDepth) +
                   " levels");
    } catch (const Json::exception& e) {
        std::string why = e.what();
        if (const size_t end = why.find("] "); why.starts_with("[json.") && end != why.npos)
            why.erase(0, end + 2);
        Log::Error(std::string(file) + ": not valid JSON: " + Cut(std::move(why)));
    }
    return std::nullopt;
}

bool JsonDeeperThan(const Json& j, int levels) {
    // An explicit stack, so a very deep document cannot exhaust the call stack. The root counts as
    // level 1: [[1]] is deeper than 1 but not than 2.
    std::vector<std::pair<const Json*, int>> open{{&j, 1}};
    while (!open.empty()) {
        const auto [node, depth] = open.back();
        open.pop_back();
        if (!node->is_structured()) continue;
        if (depth > levels) return true;
        for (const Json& child : *node) open.emplace_back(&child, depth + 1);
    }
    return false;
}

const char* JsonKind(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return j.get<bool>() ? "true" : "false";
        case Json::value_t::string: return "a string";
        case Json::value_t::object: return "an object";
        case Json::value_t::array: return "a list";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "a number";
        case Json::value_t::binary: return "binary data";
        case Json::value_t::discarded: break;
    }
    return "nothing";
}

std::string QuoteJson(const Json& j) {
    std::string out;
    Append(j, out);
    return Cut(std::move(out));
}

std::string QuoteText(std::string_view text) {
    return Cut(Escaped(text));
}

void ThrowExpected(std::string_view what, const Json& j) {
    throw FieldError("expected " + std::string(what) + ", found " + JsonKind(j));
}

// The result refers into j, so it is valid only while j lives unchanged.
const std::string& JsonString(const Json& j) {
    if (!j.is_string()) ThrowExpected("a string", j);
    return j.get_ref<const std::string&>();
}

bool JsonBool(const Json& j) {
    if (!j.is_boolean()) ThrowExpected("true or false", j);
    return j.get<bool>();
}

double JsonNumber(const Json& j) {
    if (!j.is_number()) ThrowExpected("a number", j);
    const double d = j.get<double>();
    if (!std::isfinite(d)) throw FieldError("number out of range: not finite");
    return d;
}

long long JsonInteger(const Json& j, long long lo, long long hi) {
    bool fits = false;
    long long value = 0;
    // Unsigned is tested first because is_number_integer() is true for it too. Comparing before
    // the cast keeps 18446744073709551615 from turning into -1, and hi >= 0 keeps a negative hi
    // from becoming a huge unsigned limit.
    if (j.is_number_unsigned()) {
        const auto u = j.get<unsigned long long>();
        fits = hi >= 0 && u <= static_cast<unsigned long long>(hi);
        value = fits ? static_cast<long long>(u) : 0;
    } else if (j.is_number_integer()) {
        value = j.get<long long>();
        fits = true;
    } else if (j.is_number()) {
        const double d = j.get<double>();
        // The bounds are one wider because the cast drops the fraction: for 0 to 10, 10.9 gives 10
        // and -0.9 gives 0. NaN fails both comparisons and is never cast.
        fits = d > static_cast<double>(lo) - 1.0 && d < static_cast<double>(hi) + 1.0;
        value = fits ? static_cast<long long>(d) : 0;
    } else {
        ThrowExpected("a number", j);
    }
    // Still needed for fractions: with lo 1, 0.5 passes the wider bounds but truncates to 0.
    if (!fits || value < lo || value > hi)
        throw FieldError("number out of range: " + QuoteJson(j) + " (" + std::to_string(lo) +
                         " to " + std::to_string(hi) + ")");
    return value;
}

int JsonInt(const Json& j, int lo, int hi) {
    return static_cast<int>(JsonInteger(j, lo, hi));
}

}  // namespace engine
