#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Outcome {
    int ExitCode = -1;
    std::string Output; // standard output and standard error together
};

// Runs the real `miner` binary with the given arguments.
Outcome RunMiner(const std::string& arguments) {
    const std::string command = std::string("'") + KELVO_MINER_PATH + "' " + arguments + " 2>&1";
    Outcome outcome;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return outcome;
    std::array<char, 4096> buffer{};
    while (std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe))
        outcome.Output.append(buffer.data(), read);
    const int status = ::pclose(pipe);
    outcome.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

std::size_t CountLines(const std::string& text, const std::regex& pattern) {
    return static_cast<std::size_t>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

TEST(MinerCommandLineTest, AHeadlessRunBootsAndEndsAfterItsFrames) {
    const Outcome outcome = RunMiner("--headless --frames 120 --seed 7");
    EXPECT_EQ(outcome.ExitCode, 0) << outcome.Output;
    EXPECT_EQ(CountLines(outcome.Output,
                         std::regex(R"(\[info\] \[[0-9.]+\] \[BootLoader\] Loading MessageSystem\n)")),
              1u)
        << outcome.Output;
    EXPECT_EQ(CountLines(outcome.Output,
                         std::regex(R"(\[info\] \[[0-9.]+\] \[BootLoader\] Setting TargetFrameRate 60\n)")),
              1u)
        << outcome.Output;
    EXPECT_EQ(outcome.Output.find("[error]"), std::string::npos) << outcome.Output;
}

TEST(MinerCommandLineTest, HelpAndVersionSucceed) {
    const Outcome help = RunMiner("--help");
    EXPECT_EQ(help.ExitCode, 0);
    for (const char* flag : {"--headless", "--frames", "--data-dir", "--seed", "--log-level", "--version"})
        EXPECT_NE(help.Output.find(flag), std::string::npos) << flag;
    const Outcome version = RunMiner("--version");
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_TRUE(std::regex_search(version.Output, std::regex(R"([0-9]+\.[0-9]+\.[0-9]+)"))) << version.Output;
}

TEST(MinerCommandLineTest, BadFlagsPrintTheUsageAndExitWithTwo) {
    for (const char* arguments : {"--headless --bogus", "--headless --frames ten", "--headless --frames -3",
                                  "--headless --log-level loud", "--headless --seed x", "stray"}) {
        SCOPED_TRACE(arguments);
        const Outcome outcome = RunMiner(arguments);
        EXPECT_EQ(outcome.ExitCode, 2) << outcome.Output;
        EXPECT_NE(outcome.Output.find("Usage"), std::string::npos) << outcome.Output;
    }
}

TEST(MinerCommandLineTest, WithoutHeadlessItExplainsAndExitsWithTwo) {
    const Outcome outcome = RunMiner("--frames 1");
    EXPECT_EQ(outcome.ExitCode, 2);
    EXPECT_NE(outcome.Output.find("--headless"), std::string::npos) << outcome.Output;
}

TEST(MinerCommandLineTest, ABrokenBootFileGivesOneErrorAndExitsWithOne) {
    const std::filesystem::path assets =
        std::filesystem::path(::testing::TempDir()) / ("miner-assets-" + std::to_string(::getpid()));
    std::filesystem::create_directories(assets);
    std::ofstream(assets / "boot.json") << R"({"m_scenes": ["Game"], "m_activationScene": "Nowhere"})";

    // The broken boot file takes the place of the shipped one; the other content files stay.
    const Outcome outcome = RunMiner("--headless --frames 5 --content '" + assets.string() + "'");
    std::filesystem::remove_all(assets);

    EXPECT_EQ(outcome.ExitCode, 1) << outcome.Output;
    EXPECT_EQ(CountLines(outcome.Output, std::regex(R"(\[error\])")), 1u) << outcome.Output;
    EXPECT_NE(outcome.Output.find((assets / "boot.json").string()), std::string::npos) << outcome.Output;
    EXPECT_NE(outcome.Output.find("m_activationScene"), std::string::npos) << outcome.Output;
}

} // namespace
