// Random play as a player's thumbs would give it, in separate game processes from fresh data
// folders: no crash, no sanitizer report, no hang and no softlock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "tests/apps/longshot/MonkeySessions.h"

namespace longshot::test {
namespace {

TEST(MonkeySoakTest, TwoMinutesOfRandomPlayEndInNoCrashSanitizerReportHangOrSoftlock) {
    MonkeySessionOptions options;
    options.game = LONGSHOT_GAME;
    options.root = std::filesystem::path(::testing::TempDir()) /
                   ("longshot-monkey-" + std::to_string(::getpid()));
    std::filesystem::remove_all(options.root);
    options.sessions = 4;
    options.lanes = 4;
    options.seconds = 30;
    options.dt = 0.05;
    options.wallLimitSeconds = 420;
    const MonkeySessionResult result = RunMonkeySessions(options);
    for (const auto& fault : result.faults) ADD_FAILURE() << fault;
    for (const auto& [text, count] : result.errorTexts)
        std::cout << "error line (" << count << "x): " << text << '\n';
    // A monkey that stopped early would hide faults behind a short run.
    EXPECT_GE(result.gameSeconds, options.sessions * options.seconds - 1.0);
    if (!HasFailure()) std::filesystem::remove_all(options.root);
}

}  // namespace
}  // namespace longshot::test
