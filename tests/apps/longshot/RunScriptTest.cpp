// run-script as CTest calls it, with a stand-in game that writes down the command line of each
// start: a script's own options arrive once, and a restart half gets the same ones.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One call of run-script. The expected lines use SCRIPT and AGAIN for the two script paths, which
// are known only once the test has its folder.
struct RunCase {
    const char* name;
    const char* mode;
    const char* argsLine;               // NAME.args content, or null for none
    bool restart;                       // a NAME.restart.jsonl beside the script
    std::vector<std::string> expected;  // each start's options after the data folder
};

class RunScriptTest : public ::testing::TestWithParam<RunCase> {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) /
               ("longshot-run-script-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "shots");
        const fs::path game = dir_ / "game";
        // Each start is one line: its arguments after "--data-dir DIR", space-separated.
        std::ofstream(game) << "#!/usr/bin/env bash\nshift 2\necho \"$*\" >> " << (dir_ / "starts")
                            << "\n";
        // A file written through a stream has no execute bit, and without it the game could not be
        // started as a program.
        fs::permissions(game, fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Gives one entry per start, in order. If the game was not started there is no file, and the
    // list is empty.
    std::vector<std::string> Starts() const {
        std::ifstream in(dir_ / "starts");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    fs::path dir_;
};

TEST_P(RunScriptTest, HandsTheGameEachOptionOnce) {
    const RunCase& c = GetParam();
    const fs::path script = dir_ / "play.jsonl";
    std::ofstream(script) << "{\"wait\": 1}\n";
    // The options reach run-script only through this file's name beside the script; the command
    // below does not mention it.
    if (c.argsLine) std::ofstream(dir_ / "play.args") << c.argsLine << "\n";
    if (c.restart) std::ofstream(dir_ / "play.restart.jsonl") << "{\"wait\": 1}\n";

    const std::string command = std::string(LONGSHOT_RUN_SCRIPT) + " " + c.mode + " " +
                                (dir_ / "game").string() + " " + script.string() + " " +
                                (dir_ / "shots").string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::vector<std::string> expected;
    for (const std::string& e : c.expected) {
        std::string line = e;
        for (const auto& [from, to] :
             {std::pair{std::string("SCRIPT"), script.string()},
              std::pair{std::string("AGAIN"), (dir_ / "play.restart.jsonl").string()}}) {
            // Replaces each occurrence. The path put in must not contain the token, or find would
            // meet it again and the loop would not end.
            for (size_t at; (at = line.find(from)) != std::string::npos;)
                line.replace(at, from.size(), to);
        }
        expected.push_back(line);
    }
    // Compares count, order and text at once, so a start too many or an option given twice fails.
    EXPECT_EQ(Starts(), expected);
}

// Options from the args file come after the script and before --headless, which window mode leaves
// out. With a restart file there are two starts, and the second differs only in its script path.
INSTANTIATE_TEST_SUITE_P(
    Scripts, RunScriptTest,
    ::testing::Values(
        RunCase{"Plain", "headless", nullptr, false, {"--seed 1 --script SCRIPT --headless"}},
        RunCase{"WithArgs",
                "headless",
                "--scene 2_Gameplay --dt 0.1",
                false,
                {"--seed 1 --script SCRIPT --scene 2_Gameplay --dt 0.1 --headless"}},
        RunCase{
            "WindowWithArgs", "window", "--dt 0.05", false, {"--seed 1 --script SCRIPT --dt 0.05"}},
        RunCase{"WithArgsAndRestart",
                "headless",
                "--offline",
                true,
                {"--seed 1 --script SCRIPT --offline --headless",
                 "--seed 1 --script AGAIN --offline --headless"}}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return info.param.name; });

}  // namespace
