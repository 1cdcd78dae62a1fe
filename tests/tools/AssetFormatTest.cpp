/*
 * Runs compact JSON text through tools::FormatAssetText and compares the result with the expected
 * layout. A table of small documents covers inlining, key order and escapes; further tests cover a
 * list wider than the line, formatting the output again, and cut-off input. Nothing is read from
 * disk and the tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "tools/assetfmt/AssetFormat.h"

namespace {

struct Case {
    const char* what;
    const char* input;
    const char* formatted;
};

TEST(AssetFormatTest, ShortValuesStayOnOneLineAndTheRestIsIndented) {
    const Case cases[] = {
        {"a vector", R"({"position":[0,3,-8]})", "{\"position\": [0, 3, -8]}\n"},
        {"keys keep their order", R"({"b":1,"a":{"z":1,"y":2}})",
         "{\"b\": 1, \"a\": {\"z\": 1, \"y\": 2}}\n"},
        {"a list of short objects stays inline while it fits",
         R"({"lods":[{"distance":120,"mesh":{"type":"Cone"}}]})",
         "{\n  \"lods\": [{\"distance\": 120, \"mesh\": {\"type\": \"Cone\"}}]\n}\n"},
        {"four levels deep is broken up", R"({"a":{"b":{"c":{"d":[1]}}}})",
         "{\n  \"a\": {\n    \"b\": {\"c\": {\"d\": [1]}}\n  }\n}\n"},
        {"empty containers", R"({"children":[],"components":{}})",
         "{\"children\": [], \"components\": {}}\n"},
        {"text is kept as written", R"({"story":"Caf\u00e9 \"quoted\""})",
         "{\"story\": \"Café \\\"quoted\\\"\"}\n"},
    };
    // The row's label is streamed into the failure message, since all rows share this one
    // expectation.
    for (const Case& c : cases) EXPECT_EQ(tools::FormatAssetText(c.input), c.formatted) << c.what;
}

TEST(AssetFormatTest, ALineTooLongForTheWidthIsBrokenAtItsOwnLevel) {
    // Forty four-digit numbers with ", " between them take 238 columns, so neither the list nor
    // the object around it fits in 100.
    std::string list = "[";
    for (int i = 0; i < 40; ++i) list += (i ? "," : "") + std::to_string(1000 + i);
    list += "]";
    const std::string out = tools::FormatAssetText("{\"heights\":" + list + "}");
    EXPECT_EQ(out.substr(0, 21), "{\n  \"heights\": [\n    ");
    // The output ends in a newline, so this loop measures the last line too.
    for (size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos;
         start = end + 1)
        EXPECT_LE(static_cast<int>(end - start), tools::kAssetLineWidth);
}

TEST(AssetFormatTest, FormattingIsStable) {
    const std::string once = tools::FormatAssetText(
        R"({"objects":[{"name":"Camera","transform":{"position":[0,3,-8],"rotation":[-4,0,0]},
            "components":[{"type":"Camera","fieldOfView":55,"nearClipPlane":0.3,
            "farClipPlane":800,"clearFlags":"Skybox"}]}]})");
    EXPECT_EQ(tools::FormatAssetText(once), once);
    EXPECT_NE(once.find("\"position\": [0, 3, -8]"), std::string::npos);
}

TEST(AssetFormatTest, BrokenJsonIsRefused) {
    EXPECT_THROW(tools::FormatAssetText("{\"a\": [1, 2"), nlohmann::json::parse_error);
}

}  // namespace
