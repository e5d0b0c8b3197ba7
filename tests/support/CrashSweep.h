#pragma once

// A sweep over every point at which a save can die: the save runs once to count its calls of each
// step, then once per call with a crash injected there, and after each the next start reads the
// file. Callers check that the file always reads as the old content or the new one, and that no
// temp file outlives the next start.
#include "engine/io/FileCalls.h"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace KelvoTest {

struct CrashSweepResult {
    int Points = 0;
    int ReadOld = 0;
    int ReadNew = 0;
    int ReadOther = 0;        // must stay 0
    int TempsOutlived = 0;    // temp files still there after the next start: must stay 0
    int StartsThatDiffer = 0; // next starts whose loaded state matched neither side: must stay 0
};

// `restoreOld` writes the old file and makes the store read it; `save` changes the store and saves;
// `nextStart` makes the store read the file again and returns whether what it loaded matches
// the file's content (`isNew` tells which side the file is on).
inline CrashSweepResult SweepCrashPoints(const std::filesystem::path& file, std::size_t writeChunk,
                                         const std::function<void()>& restoreOld,
                                         const std::function<void()>& save,
                                         const std::function<bool(bool isNew)>& nextStart) {
    auto read = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    auto tempsLeft = [&] {
        int found = 0;
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
            found += entry.path().filename().string().find(".tmp-") != std::string::npos ? 1 : 0;
        return found;
    };
    constexpr Engine::FileStep steps[] = {Engine::FileStep::Open, Engine::FileStep::Write,
                                          Engine::FileStep::Flush, Engine::FileStep::Rename,
                                          Engine::FileStep::FolderFlush};
    restoreOld();
    const std::string oldText = read();
    Engine::FileFaults::Reset();
    Engine::FileFaults::LimitWriteSize(writeChunk);
    save();
    int calls[Engine::FileStepCount];
    for (Engine::FileStep step : steps)
        calls[static_cast<int>(step)] = Engine::FileFaults::Calls(step);
    Engine::FileFaults::Reset();
    const std::string newText = read();

    CrashSweepResult result;
    for (Engine::FileStep step : steps) {
        for (int n = 1; n <= calls[static_cast<int>(step)]; ++n) {
            SCOPED_TRACE(std::string(Engine::FileStepName(step)) + " call " + std::to_string(n));
            restoreOld();
            Engine::FileFaults::Reset();
            Engine::FileFaults::LimitWriteSize(writeChunk);
            Engine::FileFaults::CrashAt(step, n);
            bool crashed = false;
            try {
                save();
            } catch (const Engine::SimulatedCrash& crash) {
                crashed = crash.Step == step;
            }
            Engine::FileFaults::Reset();
            EXPECT_TRUE(crashed);
            ++result.Points;
            const std::string text = read();
            const bool isNew = text == newText;
            result.ReadOld += text == oldText;
            result.ReadNew += isNew;
            result.ReadOther += text != oldText && !isNew;
            result.StartsThatDiffer += nextStart(isNew) ? 0 : 1;
            result.TempsOutlived += tempsLeft();
        }
    }
    return result;
}

} // namespace KelvoTest
