#include "tests/app/MinerProcess.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// Libraries of the window, the sound output and OpenGL, and the module that brings them in.
constexpr const char* WindowLibraries[] = {"miner-window.so", "libSDL2",   "libX11",   "libxcb",
                                           "libwayland",      "libGL",     "libEGL",   "libepoxy",
                                           "libpulse",        "libasound", "libdecor", "libdbus"};

// The dynamic loader's own account of every library it loads during the run, at start or later.
MinerRun RunWithLoaderTrace(const std::string& arguments) {
    return RunMiner(arguments, "LD_DEBUG=libs ");
}

TEST(WindowModuleTest, AHeadlessRunLoadsNoWindowSoundOrGraphicsLibrary) {
    const MinerRun headless = RunWithLoaderTrace("--headless --frames 30 --seed 7");
    ASSERT_EQ(headless.ExitCode, 0) << headless.Output;
    // The trace sees the libraries the game does need, so an empty trace cannot pass for a clean one.
    EXPECT_NE(headless.Output.find("libBulletDynamics"), std::string::npos) << headless.Output;
    for (const char* library : WindowLibraries)
        EXPECT_EQ(headless.Output.find(library), std::string::npos) << library << " loaded:\n"
                                                                    << headless.Output;

    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display for the windowed half; run under xvfb-run";
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("miner-traced-" + std::to_string(::getpid()) + ".png");
    const MinerRun windowed =
        RunWithLoaderTrace("--window 90x160 --screenshot '" + file.string() + "' --frames 1");
    std::filesystem::remove(file);
    EXPECT_EQ(windowed.ExitCode, 0) << windowed.Output;
    for (const char* library : {"miner-window.so", "libSDL2", "libepoxy"})
        EXPECT_NE(windowed.Output.find(library), std::string::npos) << library << " not loaded:\n"
                                                                    << windowed.Output;
}

// A copy of miner in a folder of its own, with what stands beside it in place of the module.
class CopiedMinerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = std::filesystem::path(::testing::TempDir()) / ("miner-copy-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        std::filesystem::copy_file(KELVO_MINER_PATH, Executable(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    std::string Executable() const { return (m_folder / "miner").string(); }

    std::filesystem::path m_folder;
};

TEST_F(CopiedMinerTest, WithoutAUsableWindowModuleAWindowedRunGivesOneErrorAndExitsWithOne) {
    struct Case {
        const char* Name;
        const char* ModuleContents; // null: no module file at all, unless copied
        const char* CopiedFrom;     // a real shared library without the module's entry point
    };
    const Case cases[] = {
        {"missing", nullptr, nullptr},
        {"not a library", "not a shared object\n", nullptr},
        {"a library without the entry point", nullptr, "/usr/lib/x86_64-linux-gnu/libstb.so.0"},
    };
    for (const Case& broken : cases) {
        SCOPED_TRACE(broken.Name);
        const std::filesystem::path module = m_folder / "miner-window.so";
        std::filesystem::remove(module);
        if (broken.ModuleContents)
            std::ofstream(module) << broken.ModuleContents;
        if (broken.CopiedFrom && std::filesystem::exists(broken.CopiedFrom))
            std::filesystem::copy_file(broken.CopiedFrom, module);
        else if (broken.CopiedFrom)
            continue;
        // Loading the module comes before looking for a display, so this holds with or without one.
        const MinerRun outcome = RunMiner("--window 90x160 --frames 1", "", Executable());
        EXPECT_EQ(outcome.ExitCode, 1) << outcome.Output;
        EXPECT_EQ(std::count(outcome.Output.begin(), outcome.Output.end(), '\n'), 1) << outcome.Output;
        EXPECT_NE(outcome.Output.find("cannot load the window module " + module.string()), std::string::npos)
            << outcome.Output;
    }
    // The copy without its module still plays headless.
    const MinerRun headless = RunMiner("--headless --frames 5", "", Executable());
    EXPECT_EQ(headless.ExitCode, 0) << headless.Output;
}

} // namespace
