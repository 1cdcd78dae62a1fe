/*
 * Checks how a downloaded icon list becomes IconAd records, how long to wait after failed attempts
 * and how a store link is built. Parsing fails on two levels: a body that is not a list within the
 * size cap is refused whole with a reason in `problem`, while a bad record inside a good list is
 * skipped with a logged warning and its neighbours stay. The tests feed text straight to
 * ParseIconList, so no server is needed. Two parameterised suites hold the refused bodies and the
 * skipped records.
 */
#include <gtest/gtest.h>

#include "engine/core/Config.h"
#include "engine/core/Log.h"
#include "game/promo/ServerIconAD.h"
#include "tests/game/promo/PromoServer.h"

namespace game::test {
namespace {
using promo_tests::Record;

// One address is http and the other https, so a good record built from the two shows that both
// schemes are accepted.
const std::string kImage = "http://127.0.0.1:1/img/8x8.png";
const std::string kHit = "https://127.0.0.1:1/hit/a";

// Keeps the list's order, so a comparison with the result checks the order of the records as well
// as which were kept.
std::vector<int> Ids(const std::vector<IconAd>& records) {
    std::vector<int> ids;
    for (const auto& r : records) ids.push_back(r.id);
    return ids;
}

TEST(IconListTest, ARecordWithEveryKeyKeepsExactlyThoseValues) {
    std::string problem;
    const auto list = ServerIconAD::ParseIconList(
        R"([{"id": 4, "bundle_id": "com.longshot.reel_deep", "image_url": "x", "active": true,
             "image_link": "http://a.example/i.png", "hit_link": "https://a.example/hit?x=1"}])",
        problem);
    ASSERT_TRUE(list) << problem;
    ASSERT_EQ(list->size(), 1u);
    const IconAd& ad = list->front();
    EXPECT_EQ(ad.id, 4);
    EXPECT_EQ(ad.bundle_id, "com.longshot.reel_deep");
    // Kept as it stands although it is no address; the bad records further down show that the
    // address check applies to image_link and hit_link.
    EXPECT_EQ(ad.image_url, "x");
    EXPECT_TRUE(ad.active);
    EXPECT_EQ(ad.image_link, "http://a.example/i.png");
    EXPECT_EQ(ad.hit_link, "https://a.example/hit?x=1");
    // The JSON has no such key, so a freshly parsed record starts out as not ready.
    EXPECT_FALSE(ad.ready);
}

TEST(IconListTest, SpacingAndKeyOrderDoNotMatterToTheParser) {
    // A space between "}" and "," used to lose every record after it.
    const std::string body = "[ " + Record(1, "a.b", kImage, kHit) + " ,\n\t" +
                             R"({"hit_link": ")" + kHit + R"(", "id": 2, "bundle_id": "c.d",
                                "image_link": ")" +
                             kImage + R"(", "active": false}  ]  )";
    std::string problem;
    const auto list = ServerIconAD::ParseIconList(body, problem);
    ASSERT_TRUE(list) << problem;
    EXPECT_EQ(Ids(*list), (std::vector<int>{1, 2}));
    // An inactive record stays in the list with its flag; parsing does not filter it out.
    EXPECT_FALSE((*list)[1].active);
}

struct BadRecord {
    // Becomes the last part of the test's name, so it must be unique within the suite and made of
    // letters and digits.
    const char* name;
    std::string record;
    // A fragment that the warning must contain, not its full text.
    const char* why;
};

class BadRecordTest : public ::testing::TestWithParam<BadRecord> {};

TEST_P(BadRecordTest, IsSkippedWithAWarningAndTheOthersKept) {
    // Has to exist before the parse, since it collects the warnings logged during it.
    engine::LogCapture log;
    const std::string body = "[" + Record(1, "a.b", kImage, kHit) + "," + GetParam().record + "," +
                             Record(3, "e.f", kImage, kHit) + "]";
    std::string problem;
    const auto list = ServerIconAD::ParseIconList(body, problem);
    ASSERT_TRUE(list) << problem;
    EXPECT_EQ(Ids(*list), (std::vector<int>{1, 3}));
    // The number is the record's position counted from 1, not its id, so a record without a usable
    // id can still be named.
    EXPECT_TRUE(log.Contains("Icon list record 2 skipped: ")) << GetParam().name;
    EXPECT_TRUE(log.Contains(GetParam().why)) << GetParam().name;
}

// Some records break more than one rule, and `why` names the one the warning must mention.
// IdNotWhole has no addresses either, yet its id must be named; BundleMissing also lacks a
// hit_link, yet its store id must be. HitMissing shows that an absent address is reported like an
// empty one.
INSTANTIATE_TEST_SUITE_P(
    Records, BadRecordTest,
    ::testing::Values(
        BadRecord{"IdAsText",
                  R"({"id": "2", "bundle_id": "c.d", "image_link": ")" + kImage +
                      R"(", "hit_link": ")" + kHit + R"("})",
                  R"("id" is "2")"},
        BadRecord{"IdNotWhole", R"({"id": 2.5, "bundle_id": "c.d"})", R"("id" is 2.5)"},
        BadRecord{"ActiveAsText", R"({"id": 2, "active": "yes"})", R"("active" is "yes")"},
        BadRecord{"NotAnObject", R"([1, 2])", "not an object"},
        BadRecord{"BundleWithSpace", Record(2, "com.a b", kImage, kHit), "is not a store id"},
        BadRecord{"BundleWithQuery", Record(2, "com.a&id=evil", kImage, kHit), "is not a store id"},
        BadRecord{"BundleWithPath", Record(2, "../../x", kImage, kHit), "is not a store id"},
        BadRecord{"BundleMissing", R"({"id": 2, "image_link": ")" + kImage + R"("})",
                  "is not a store id"},
        BadRecord{"ImageFromFile", Record(2, "c.d", "file:///etc/passwd", kHit),
                  "image_link \"file:///etc/passwd\" is not an http or https address"},
        BadRecord{"ImageScript", Record(2, "c.d", "javascript:alert(1)", kHit),
                  "is not an http or https address"},
        BadRecord{"HitOverFtp", Record(2, "c.d", kImage, "ftp://a.example/x"),
                  "hit_link \"ftp://a.example/x\" is not an http or https address"},
        BadRecord{"HitMissing",
                  R"({"id": 2, "bundle_id": "c.d", "image_link": ")" + kImage + R"("})",
                  "hit_link \"\" is not an http or https address"},
        BadRecord{"ImageWithoutHost", Record(2, "c.d", "http://", kHit),
                  "is not an http or https address"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadBody {
    const char* name;
    std::string body;
    // Compared as the whole text of `problem`, unlike the fragments used for records.
    const char* why;
};

class BadBodyTest : public ::testing::TestWithParam<BadBody> {};

TEST_P(BadBodyTest, IsRefusedWhole) {
    std::string problem;
    EXPECT_FALSE(ServerIconAD::ParseIconList(GetParam().body, problem));
    EXPECT_EQ(problem, GetParam().why);
}

// AnObject is a single record without the list around it, and AString is JSON text that merely
// contains brackets. CutShort lacks only the closing bracket, so a complete first record does not
// save it. OverTheCap is a good list followed by 256 * 1024 = 262144 spaces, so its size alone is
// the reason for refusal.
INSTANTIATE_TEST_SUITE_P(
    Bodies, BadBodyTest,
    ::testing::Values(
        BadBody{"AnObject", "{" + Record(1, "a.b", kImage, kHit).substr(1),
                "the body is not a JSON array"},
        BadBody{"AString", R"("[]")", "the body is not a JSON array"},
        BadBody{"Empty", "", "the body is not JSON"},
        BadBody{"Html", "<html>503</html>", "the body is not JSON"},
        BadBody{"CutShort", "[" + Record(1, "a.b", kImage, kHit), "the body is not JSON"},
        BadBody{"OverTheCap",
                "[" + Record(1, "a.b", kImage, kHit) + "]" + std::string(256 << 10, ' '),
                "the list is over 256 KB"}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty list is a valid answer and differs from a refusal, which returns no list at all.
TEST(IconListTest, AnEmptyArrayIsAnEmptyList) {
    std::string problem;
    const auto list = ServerIconAD::ParseIconList("[]", problem);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->empty());
}

TEST(IconListTest, RecordsPastTheSixtyFourthAreIgnoredWithAWarning) {
    engine::LogCapture log;
    std::string body = "[";
    // The comma goes before each record but the first, which keeps the body valid JSON.
    for (int id = 1; id <= 70; ++id) body += (id > 1 ? "," : "") + Record(id, "a.b", kImage, kHit);
    body += "]";
    std::string problem;
    const auto list = ServerIconAD::ParseIconList(body, problem);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 64u);
    // The last id shows that the first 64 are kept in order and that the extra six do not cause
    // the whole list to be refused.
    EXPECT_EQ(list->back().id, 64);
    EXPECT_TRUE(log.Contains("Icon list has 70 records; only the first 64 are used"));
}

TEST(IconListTest, RetryWaitsDoubleFromOneSecondToFiveMinutes) {
    // The wait is 2 to the power of the failures, capped at 300 s: 5 failures give 32, 8 give 256,
    // and 9 would give 512 and so stop at 300. The case of 1000 is there because that many
    // doublings do not fit an int, so the cap must hold without computing them.
    const std::vector<std::pair<int, int>> cases = {{0, 1},   {1, 2},   {2, 4},    {5, 32},
                                                    {8, 256}, {9, 300}, {10, 300}, {1000, 300}};
    for (const auto& [failures, seconds] : cases)
        EXPECT_EQ(ServerIconAD::RetrySeconds(failures), seconds) << failures;
}

TEST(IconAdTest, TheStoreLinkCarriesTheStoreIdAsItsIdQuery) {
    engine::Config::Set({{"promo", {{"storePageUrl", "https://store.example/details"}}}});
    IconAd ad;
    ad.bundle_id = "com.longshot.ridge_rally";
    EXPECT_EQ(ad.StoreLink(), "https://store.example/details?id=com.longshot.ridge_rally");
    // With the setting gone the same ad falls back to the public store address, which also shows
    // that the link is built from the configuration at the time of the call and not stored in the
    // ad.
    engine::Config::Set({});
    EXPECT_EQ(ad.StoreLink(),
              "https://play.google.com/store/apps/details?id=com.longshot.ridge_rally");
}

}  // namespace
}  // namespace game::test
