/*
 * Posts JSON to the local server and compares what the server stored with what was sent, then
 * checks that an error status still brings its body back.
 */
#include "tests/engine/net/NetFixture.h"

namespace net_tests {
namespace {

using HttpPostTest = NetTest;

TEST_F(HttpPostTest, TheServerReceivesTheJsonBodyIntact) {
    // The first body has escapes and a letter outside ASCII, the second is 200011 bytes long, and
    // the third is the smallest object.
    const std::string bodies[] = {
        R"({"event":"level_complete","name":"Élan \"quoted\"\n","values":[1,2.5,null]})",
        R"({"blob":")" + std::string(200000, 'a') + R"("})",
        "{}",
    };
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body.size());
        std::optional<HttpResponse> result;
        auto request = net().PostJson(server.Url("/echo"), body, {},
                                      [&](const HttpResponse& r) { result = r; });
        ASSERT_TRUE(StepUntil([&] { return result.has_value(); }));
        EXPECT_EQ(result->status, 201);
        EXPECT_TRUE(result->ok()) << result->error;
        EXPECT_EQ(result->body, R"({"received":)" + std::to_string(body.size()) + "}");
        // The server stores the body before it answers, so once the result is here this is the
        // body of the current request and not of the previous round.
        EXPECT_EQ(server.receivedBody(), body);
        EXPECT_EQ(server.receivedType(), "application/json");
    }
}

TEST_F(HttpPostTest, AFailedPostCarriesTheStatusAndBody) {
    std::optional<HttpResponse> result;
    auto request = net().PostJson(server.Url("/status/500"), "{}", {},
                                  [&](const HttpResponse& r) { result = r; });
    ASSERT_TRUE(StepUntil([&] { return result.has_value(); }));
    // The server's refusal reaches the callback like any other answer instead of being swallowed.
    EXPECT_EQ(result->status, 500);
    EXPECT_FALSE(result->ok());
    EXPECT_EQ(result->body, "status 500");
}

}  // namespace
}  // namespace net_tests
