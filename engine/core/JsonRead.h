#pragma once
// Checked reading of JSON from files: every loader parses through ParseJson and takes values
// through the readers below, so a file of the wrong shape gives an error line and never an
// exception of the JSON library or a crash.
//
//   auto doc = ParseJson(text, "levels/3.json");          // logs and returns nothing when bad
//   try { int quota = JsonInt(doc->at("quota"), 0, 1000); }
//   catch (const FieldError& e) { ... "expected a number, found a string" ... }
//
// Readers of registered fields (FieldIO, ReadField, ReadKey in TypeRegistry.h) are built on these.
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::json;

// A value that does not fit where it is read; the message is the problem ("expected a string,
// found a number"), the reader's caller adds the file, object path and field.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Deepest nesting of lists and objects a file may have.
inline constexpr int kMaxJsonDepth = 256;
// Longest quotation of a file's value in a message.
inline constexpr size_t kMaxQuoteLength = 200;

// The document, or nothing with one error line "<file>: ..." naming the problem: not JSON, or
// nested deeper than kMaxJsonDepth (refused while parsing, before the depth is built).
std::optional<Json> ParseJson(std::string_view text, std::string_view file);
// For documents parsed elsewhere: whether lists and objects nest deeper than `levels`.
bool JsonDeeperThan(const Json& j, int levels);

// "a number", "a string", "true or false", "null", "a list", "an object".
const char* JsonKind(const Json& j);
// The value as JSON text for a message: control and non-ASCII characters escaped, at most
// kMaxQuoteLength characters (cut ones end in "..."), whatever its depth or size.
std::string QuoteJson(const Json& j);
// A string of a file quoted for a message, under the same limits ("\"text\"").
std::string QuoteText(std::string_view text);

// "expected <what>, found <kind of j>".
[[noreturn]] void ThrowExpected(std::string_view what, const Json& j);

const std::string& JsonString(const Json& j);
bool JsonBool(const Json& j);
// A finite number (infinities and NaN cannot be written in JSON but overflow to them: 1e999).
double JsonNumber(const Json& j);
// A number in [lo, hi]; a fraction is dropped. One outside names the range.
long long JsonInteger(const Json& j, long long lo, long long hi);
int JsonInt(const Json& j, int lo, int hi);

}  // namespace engine
