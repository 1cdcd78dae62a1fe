/*
 * Checks a command-line ballistics tool from outside: a shell starts it with a string of
 * arguments, and its exit code, standard output and error output come back in a ToolRun. Good
 * output is parsed as text, CSV or JSON, then compared with the same calculation made in process
 * through the game's ballistics classes, or with figures worked out by hand. Refused arguments go
 * through one parameterized test that holds every case to the same exit code and message form. The
 * tests share no state, and each one asserts the exit code before it parses a result.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "game/ballistics/BallisticsUtility.h"
#include "game/ballistics/BulletProperties.h"

namespace {

using game::BallisticsUtility;

struct ToolRun {
    // Stays -1 when the shell could not be started or the command did not exit normally, so it
    // matches neither the 0 nor the 2 the tests expect.
    int code = -1;
    std::string out;
    std::string err;
};

// Runs the tool with fixed arguments; stderr goes to a file so both streams can be read.
ToolRun RunTool(const std::string& arguments) {
    // One file per process: CTest runs the cases in parallel.
    const std::string errFile =
        ::testing::TempDir() + "longshot-ballistics-" + std::to_string(::getpid()) + ".err";
    // popen hands this string to a shell, which splits the arguments at spaces and would act on
    // any quotes or shell signs in them.
    const std::string command =
        std::string(LONGSHOT_BALLISTICS_CLI) + " " + arguments + " 2>" + errFile;
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), n);
    // The loop above reads to the end of the output first, so the tool is not cut off by a closed
    // pipe; pclose then waits for it and gives a wait status, which still has to be unpacked into
    // an exit code.
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The process has ended by now, so the error file is complete.
    if (FILE* err = fopen(errFile.c_str(), "r")) {
        while ((n = fread(buffer.data(), 1, buffer.size(), err)) > 0)
            run.err.append(buffer.data(), n);
        fclose(err);
    }
    std::remove(errFile.c_str());
    return run;
}

// A newline at the end adds no empty last line: "a\nb\n" gives two lines and empty text gives
// none. A blank line in the middle does count.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

TEST(BallisticsCliTest, RetardPrintsOneFullPrecisionLinePerSpeed) {
    const ToolRun run = RunTool("retard --drag G1 --bc 0.295 --fps 2225 --fps 2225.5 --fps 0");
    ASSERT_EQ(run.code, 0) << run.err;
    const auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3u);
    // The half step checks that fractions of a foot per second survive parsing, and 0 that a
    // bullet at rest is accepted. The comparison is exact, so the tool must print enough digits
    // for strtod to get the same double back.
    const double speeds[] = {2225.0, 2225.5, 0.0};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(
            std::strtod(lines[i].c_str(), nullptr),
            BallisticsUtility::GetRetardation(speeds[i], 0.295, BallisticsUtility::DragGModel::G1));
}

TEST(BallisticsCliTest, CardRowsAreTheZeroingTableOfTheGame) {
    const ToolRun run = RunTool(
        "card --drag G7 --bc 0.243 --velocity 850 --zero 200 --max 500 --step 100 --wind 10,0,0 "
        "--format json");
    ASSERT_EQ(run.code, 0) << run.err;
    const auto card = nlohmann::json::parse(run.out);
    auto bullet = std::make_shared<game::BulletProperties>();
    bullet->m_dragModel = BallisticsUtility::DragGModel::G7;
    bullet->m_ballisticCoef = 0.243f;
    bullet->m_muzzleVelocityInMetric = 850.0f;
    // The returned trajectory is dropped: the call is made for what it leaves in the bullet, ahead
    // of the zero angle and the 200 m rows read below.
    bullet->CalculateTrajectoryForDistance(200.0f, {0, 0, 1}, 0.0f, false);
    EXPECT_EQ(card["zero_distance"].get<float>(), 200.0f);
    // The signs are opposite: the card counts a raised bore as positive, the game's zero angle
    // counts it as negative.
    EXPECT_EQ(card["bore_elevation_deg"].get<float>(), -bullet->GetZeroAngleAtDistance(200.0f));
    ASSERT_EQ(card["rows"].size(), 5u);
    // Rows start one step out, not at the muzzle, so 500 m in steps of 100 m makes five rows and
    // row k - 1 lies at 100 * k metres.
    for (int k = 1; k <= 5; ++k) {
        const auto& row = card["rows"][k - 1];
        // No wind is set on this bullet although the card was asked for one of 10,0,0. Drop and
        // time must still be equal to the last bit, so a pure crosswind may show up only in the
        // drift.
        const auto info =
            bullet->CalculateTrajectoryForDistance(100.0f * k, {0, 0, 1}, 200.0f, false);
        EXPECT_EQ(row["distance"].get<float>(), 100.0f * k);
        EXPECT_EQ(row["drop_m"].get<float>(), info.m_position.y);
        EXPECT_EQ(row["time_s"].get<float>(), info.m_time);
        EXPECT_GT(row["wind_drift_m"].get<float>(), 0.0f);  // pushed to the right
        EXPECT_LT(row["velocity_ms"].get<float>(), 850.0f);
        EXPECT_GT(row["energy_j"].get<float>(), 0.0f);
    }
    EXPECT_NEAR(card["rows"][1]["drop_m"].get<float>(), 0.0f, 0.01f);  // on the line at the zero
    EXPECT_GT(card["rows"][0]["drop_mil"].get<float>(), 0.0f);
    // At 500 m, past the zero, both figures are negative. One mil is about 3.44 minutes of angle,
    // so -2 mil would read about -6.88 moa, the smaller number.
    EXPECT_LT(card["rows"][4]["drop_moa"].get<float>(), card["rows"][4]["drop_mil"].get<float>());
}

// Without drag the forward speed stays 770 m/s, 7.7 m a step, and the zeroed flight has a closed
// form: after n steps the bullet is g dt^2 / 2 * n * (N - n) above the line of sight, where N = 26
// is the step that passes the 200 m zero. The bore is raised by the drop it corrects there.
TEST(BallisticsCliTest, CardMarksReadNoughtAtTheZeroAboveItNearerAndBelowItFarther) {
    const std::string card =
        "card --drag G1 --bc 0.3 --velocity 770 --no-drag --zero 200 --max 500 --step 100";
    const ToolRun run = RunTool(card + " --format json");
    ASSERT_EQ(run.code, 0) << run.err;
    const auto rows = nlohmann::json::parse(run.out)["rows"];
    // The steps are the first to reach each distance at 7.7 m a step: 100 / 7.7 = 12.99 gives 13,
    // 500 / 7.7 = 64.9 gives 65. The mil value is the height over the row's distance in
    // thousandths: at 13 steps 0.0828945 m over 100 m is 0.828945.
    const struct {
        float distance;
        int steps;
        double mil;
    } marks[] = {{100, 13, 0.828945},
                 {200, 26, 0.0},
                 {300, 39, -0.828945},
                 {400, 52, -1.657890},
                 {500, 65, -2.486835}};
    ASSERT_EQ(rows.size(), std::size(marks));
    for (size_t i = 0; i < std::size(marks); ++i) {
        const auto& m = marks[i];
        SCOPED_TRACE(m.distance);
        const auto& row = rows[i];
        // Without the raised bore the fall after n steps is 0.0004905 * n * (n + 1), which is
        // 0.344331 m at n = 26. The bore makes up 0.0004905 * 27 each step, and the difference
        // leaves n * (26 - n).
        const double height = 9.81 * 0.0001 / 2 * m.steps * (26 - m.steps);
        EXPECT_EQ(row["distance"].get<float>(), m.distance);
        EXPECT_NEAR(row["drop_m"].get<double>(), height, 1e-4);
        EXPECT_NEAR(row["drop_mil"].get<double>(), m.mil, 1e-3);
        // A mil is a thousandth of a radian, so 0.18 / pi turns it into degrees and 60 into
        // minutes: 0.828945 mil is about 2.850 moa.
        EXPECT_NEAR(row["drop_moa"].get<double>(), m.mil * 0.18 / M_PI * 60, 3e-3);
        // Time is that of the whole step that reaches the row, 0.13 s at 100 m, not a value
        // interpolated to the exact distance.
        EXPECT_NEAR(row["time_s"].get<double>(), m.steps * 0.01, 1e-5);
    }
    // asin(drop at the zero step / distance flown): 0.344331 m over 200.2 m.
    const double bore = std::asin(0.344331 / 200.2) * 180 / M_PI;
    EXPECT_NEAR(nlohmann::json::parse(run.out)["bore_elevation_deg"].get<double>(), bore, 1e-5);
    const ToolRun table = RunTool(card);
    ASSERT_EQ(table.code, 0) << table.err;
    const std::string header = Lines(table.out).at(0);
    // rfind from position 0 is a prefix test, so more digits may follow 0.0985.
    EXPECT_EQ(header.rfind("zero distance 200 m, bore 0.0985", 0), 0u) << header;
    EXPECT_NE(header.find("deg above the line of sight"), std::string::npos) << header;
}

TEST(BallisticsCliTest, CardTableAndCsvHaveOneLinePerRow) {
    const std::string card = "card --drag G1 --bc 0.3 --velocity 800 --zero 0 --max 300 --step 50";
    const ToolRun csv = RunTool(card + " --format csv");
    ASSERT_EQ(csv.code, 0) << csv.err;
    const auto csvLines = Lines(csv.out);
    // A header and six rows, 50 to 300 m. A zero of 0 is accepted here, while leaving --zero out
    // is an error.
    ASSERT_EQ(csvLines.size(), 7u);
    EXPECT_EQ(csvLines[0],
              "distance,drop_m,drop_mil,drop_moa,time_s,velocity_ms,energy_j,wind_drift_m");
    EXPECT_EQ(csvLines[1].substr(0, 3), "50,");
    const ToolRun table = RunTool(card);
    ASSERT_EQ(table.code, 0) << table.err;
    EXPECT_EQ(Lines(table.out).size(), 8u);  // zero line, header, six rows
}

TEST(BallisticsCliTest, FlyPrintsEveryStepOfTheFlight) {
    const ToolRun run = RunTool(
        "fly --drag G1 --bc 0.295 --velocity 800 --elevation 5 --lifetime 0.5 --no-wind --no-spin");
    ASSERT_EQ(run.code, 0) << run.err;
    const auto steps = nlohmann::json::parse(run.out)["steps"];
    // Half a second in steps of 0.01 s is 50 steps; rounding in the summed time may let one more
    // in.
    ASSERT_GE(steps.size(), 50u);
    ASSERT_LE(steps.size(), 51u);
    // The first entry is the state after one step, not the muzzle, so index 10 below is at 0.11 s.
    EXPECT_FLOAT_EQ(steps[0]["t"].get<float>(), 0.01f);
    // Exactly 0, since with wind and spin switched off nothing may push the bullet sideways.
    EXPECT_EQ(steps[0]["x"].get<float>(), 0.0f);
    EXPECT_GT(steps[10]["y"].get<float>(), 0.0f);  // raised by the elevation
    for (size_t i = 1; i < steps.size(); ++i) {
        EXPECT_GT(steps[i]["z"].get<float>(), steps[i - 1]["z"].get<float>());
        EXPECT_LT(steps[i]["energy_j"].get<float>(), steps[i - 1]["energy_j"].get<float>());
    }
}

TEST(BallisticsCliTest, FlyWithoutDragKeepsTheForwardSpeed) {
    const ToolRun run = RunTool("fly --drag G1 --bc 0.295 --velocity 800 --lifetime 0.2 --no-drag");
    ASSERT_EQ(run.code, 0) << run.err;
    const auto steps = nlohmann::json::parse(run.out)["steps"];
    // Exact equality with the first step: gravity pulls along y only, so without drag even a
    // rounding change in vz would fail.
    for (const auto& step : steps) EXPECT_EQ(step["vz"].get<float>(), steps[0]["vz"].get<float>());
}

// Each parameter pairs the argument string with text that must appear in the error message.
class BadArgumentsTest : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(BadArgumentsTest, OneLineNamingTheProblemAndExitTwo) {
    const auto [arguments, problem] = GetParam();
    const ToolRun run = RunTool(arguments);
    EXPECT_EQ(run.code, 2);
    // Errors met late, such as a number overflowing in flight, must also be found before any
    // output is written.
    EXPECT_TRUE(run.out.empty());
    const auto lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find(problem), std::string::npos) << lines[0];
}

// Limits are tried from just outside: 100001 rows against 100000, 60.5 s against 60. Steps of 1e26
// up to 1e30 make only 10000 rows, so the reach check has to refuse them. The distance in a reach
// message is the first row not reached: at 1 m/s without drag 60 s covers 60 m, short of the 100 m
// row. At 50 m/s even a flight without drag carries only about 255 m, so no zero at 1000 m exists.
// The value 3e38 still fits a float, whose largest is about 3.4e38, but overflows once multiplied
// up.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadArgumentsTest,
    ::testing::Values(
        std::pair{"", "missing command"}, std::pair{"range", "unknown command 'range'"},
        std::pair{"retard --bc 0.3 --fps 1", "missing --drag"},
        std::pair{"retard --drag G4 --bc 0.3 --fps 1", "unknown drag model 'G4'"},
        std::pair{"retard --drag G1 --bc 0.3", "missing --fps"},
        std::pair{"retard --drag G1 --bc fast --fps 1", "--bc: 'fast' is not a number"},
        std::pair{"retard --drag G1 --bc 0 --fps 1", "--bc must be greater than 0"},
        std::pair{"retard --drag G1 --bc 0.3 --fps", "--fps needs a value"},
        std::pair{"retard --drag G1 --bc 0.3 --bc 0.4 --fps 1", "--bc given more than once"},
        std::pair{"retard --drag G1 --bc 0.3 --fps 1 --speed 3", "unknown option --speed"},
        std::pair{"card --drag G1 --bc 0.3 --velocity 800", "missing --zero"},
        std::pair{"card --drag G1 --bc 0.3 --velocity 800 --zero 100 --format xml",
                  "--format: unknown value 'xml'"},
        std::pair{"card --drag G1 --bc 0.3 --velocity 800 --zero 100 --wind 1,2",
                  "--wind: expected X,Y,Z"},
        std::pair{"card --drag G1 --bc 0.3 --velocity -5 --zero 100",
                  "--velocity must be greater than 0"},
        std::pair{"card --drag G1 --bc 0.3 --velocity 50 --zero 1000",
                  "--zero: the bullet cannot be zeroed at 1000 m"},
        std::pair{"fly --drag G1 --bc 0.3 --velocity 50 --zero 5000",
                  "--zero: the bullet cannot be zeroed at 5000 m"},
        std::pair{"fly --drag G1 --bc 0.3 --velocity 800 --elevation 95", "--elevation"},
        std::pair{"fly --drag G1 --bc 0.3 --velocity 800 --format csv", "--format"},
        std::pair{"fly --drag G1 --bc 0.3 --velocity 800 extra", "unexpected argument 'extra'"},
        // Bounds on the work asked for.
        std::pair{"card --drag G1 --bc 0.3 --velocity 800 --zero 100 --step 1e-9 --max 1e9",
                  "--max and --step: more than 100000 rows"},
        std::pair{"card --drag G1 --bc 0.3 --velocity 800 --zero 100 --step 1 --max 100001",
                  "--max and --step: more than 100000 rows"},
        std::pair{"card --drag G1 --bc 0.3 --velocity 800 --zero 100 --step 1e26 --max 1e30",
                  "--max: the bullet does not reach 1e+26 m within 60 s"},
        std::pair{"card --drag G1 --bc 0.3 --velocity 1 --zero 0 --no-drag --max 1000",
                  "--max: the bullet does not reach 100 m within 60 s"},
        std::pair{"card --drag G7 --bc 0.243 --velocity 850 --zero 200 --step 1000 --max 10000",
                  "--max: the bullet does not reach 7000 m within 60 s"},
        std::pair{"fly --drag G1 --bc 0.3 --velocity 800 --lifetime 1e9",
                  "--lifetime must be at most 60 s"},
        std::pair{"fly --drag G1 --bc 0.3 --velocity 800 --lifetime 60.5",
                  "--lifetime must be at most 60 s"},
        // Numbers that overflow on the way.
        std::pair{"card --drag G1 --bc 0.3 --velocity 800 --zero 100 --mass 3e38 --format json",
                  "these arguments give numbers that are not finite"},
        std::pair{"fly --drag G1 --bc 0.3 --velocity 800 --lifetime 0.5 --mass 3e38",
                  "these arguments give numbers that are not finite"},
        std::pair{"fly --drag G1 --bc 0.3 --velocity 800 --lifetime 0.5 --gravity 3e38",
                  "these arguments give numbers that are not finite"},
        std::pair{"fly --drag G1 --bc 0.3 --velocity 800 --lifetime 0.5 --twist 1e-38",
                  "these arguments give numbers that are not finite"}));

// One flight read off at every distance gives the numbers of one zeroing run per distance.
TEST(BallisticsCliTest, ALongFineCardMatchesTheGameAtEveryDistanceChecked) {
    const ToolRun run = RunTool(
        "card --drag G7 --bc 0.243 --velocity 850 --zero 200 --max 3000 --step 0.5 --format csv");
    ASSERT_EQ(run.code, 0) << run.err;
    const auto lines = Lines(run.out);
    // 3000 / 0.5 = 6000 rows after the header, so lines[row] is the row at row * 0.5 metres.
    ASSERT_EQ(lines.size(), 6001u);
    auto bullet = std::make_shared<game::BulletProperties>();
    bullet->m_dragModel = BallisticsUtility::DragGModel::G7;
    bullet->m_ballisticCoef = 0.243f;
    bullet->m_muzzleVelocityInMetric = 850.0f;
    bullet->CalculateTrajectoryForDistance(200.0f, {0, 0, 1}, 0.0f, false);
    // Both ends of the card, the rows on either side of the 200 m zero (row 400) and one in
    // between, where an error of one row or one step would show.
    for (const int row : {1, 2, 399, 400, 401, 2000, 5999, 6000}) {
        // Multiples of 0.5 this small are exact in a float, so the distance can be compared
        // without a tolerance.
        const float distance = 0.5f * static_cast<float>(row);
        const auto info = bullet->CalculateTrajectoryForDistance(distance, {0, 0, 1}, 200.0f, true);
        std::vector<float> values;
        std::stringstream cells(lines[row]);
        for (std::string cell; std::getline(cells, cell, ',');)
            values.push_back(std::strtof(cell.c_str(), nullptr));
        // The columns follow the CSV header: 0 is the distance, 1 the drop in metres, 4 the time.
        ASSERT_EQ(values.size(), 8u);
        EXPECT_EQ(values[0], distance);
        EXPECT_EQ(values[1], info.m_position.y) << distance;
        EXPECT_EQ(values[4], info.m_time) << distance;
    }
}

}  // namespace
