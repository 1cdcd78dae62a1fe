/*
 * Fetches images through GetImageNow and checks the decoded pixels of a good PNG, then checks that
 * a bad body, an error status and a cut-off transfer all leave the image empty.
 */
#include "tests/engine/net/NetFixture.h"

namespace net_tests {
namespace {

using HttpImageTest = NetTest;

TEST_F(HttpImageTest, APngArrivesDecodedWithItsBottomRowFirst) {
    const auto r = GetImageNow(server.Url("/png"));
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->ok()) << r->error;
    EXPECT_EQ(r->image.width, 7);
    EXPECT_EQ(r->image.height, 5);
    // Four bytes per pixel make 140 in all.
    ASSERT_EQ(r->image.pixels.size(), 7u * 5 * 4);
    auto pixel = [&](int x, int y) {
        // Rows follow one another from the bottom up, so pixel(0, 4), the file's top left corner,
        // starts at byte (4 * 7 + 0) * 4 = 112.
        const uint8_t* p = &r->image.pixels[(y * 7 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{0, 0, 255, 255}));  // the file's last row
    EXPECT_EQ(pixel(0, 4), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(3, 2), (std::vector<int>{255, 255, 255, 255}));
}

TEST_F(HttpImageTest, AnswersThatAreNoImageCarryNone) {
    struct Case {
        std::string path;
        HttpOptions options;
        long status;
        bool error;
    };
    // The 404 row expects no error text, because the transfer itself worked and the status alone
    // makes it fail. The capped row keeps status 200, which arrived ahead of the body.
    const Case cases[] = {
        {"/notimage", {}, 200, true},
        {"/status/404", {}, 404, false},
        {"/png", {.maxBytes = 20}, 200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto r = GetImageNow(server.Url(c.path), c.options);
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->ok());
        EXPECT_EQ(r->status, c.status);
        EXPECT_EQ(!r->error.empty(), c.error) << r->error;
        EXPECT_EQ(r->image.width, 0);
        EXPECT_TRUE(r->image.pixels.empty());
    }
}

}  // namespace
}  // namespace net_tests
