#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/io/AtomicFile.h"
#include "replay/Player.h"
#include "replay/Recorder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace Kelvo::Replay;
using Engine::TouchState;

// A folder of this test's own for the replay file.
class RecorderPlayerTest : public ::testing::Test {
protected:
    RecorderPlayerTest()
        : m_folder(std::filesystem::temp_directory_path() /
                   ("kelvo-replay-test-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(m_folder);
        Engine::Input::Reset();
    }
    ~RecorderPlayerTest() override {
        std::filesystem::remove_all(m_folder);
        Engine::Input::Reset();
    }

    // What one frame showed its readers.
    struct Seen {
        Engine::InputFrame Input;
        double RealTime;
        bool operator==(const Seen&) const = default;
    };

    // A scripted session on a clock whose steps vary like a window's: a finger down, dragged and
    // lifted, a second finger, a mouse click within one frame, a resized screen.
    std::vector<Seen> RecordScript(const std::filesystem::path& file, int frames) {
        Recorder recorder(file);
        auto manual = std::make_unique<Engine::ManualClock>(0.0);
        Engine::ManualClock& clock = *manual;
        Engine::RuntimeOptions options;
        options.FrameClock = recorder.Tap(std::move(manual));
        Engine::Runtime runtime(std::move(options));
        runtime.AddSystem(std::make_unique<Engine::InputSystem>());
        recorder.Attach(runtime);
        Engine::Input::SetScreen(720, 1280, 96);
        Header header;
        header.GameVersion = "test";
        header.ContentDigest = "0123456789abcdef";
        EXPECT_TRUE(recorder.Begin(header));
        int frame = 0;
        runtime.SetFrameInput([&] {
            ++frame;
            clock.SetStep(frame == 9 ? 0.5 : 0.015 + 0.0001 * frame); // 0.5 s is held to 0.2 s
            if (frame == 3)
                Engine::Input::TouchDown(0, {100, 200});
            if (frame > 3 && frame < 8)
                Engine::Input::TouchMove(0, {100.0f + 3.25f * frame, 200});
            if (frame == 5)
                Engine::Input::TouchDown(1, {400, 500});
            if (frame == 6) {
                Engine::Input::SetPointer(true, {50, 60});
                Engine::Input::SetPointer(false, {50, 60});
            }
            if (frame == 8)
                Engine::Input::TouchUp(0, {130, 200});
            if (frame == 11)
                Engine::Input::SetScreen(1280, 720, 96);
        });
        std::vector<Seen> seen;
        for (int i = 0; i < frames; ++i) {
            runtime.Step();
            seen.push_back({Engine::Input::Visible(), runtime.GetTime().RealTime});
        }
        EXPECT_TRUE(recorder.Write());
        EXPECT_EQ(recorder.Frames(), frames);
        return seen;
    }

    std::filesystem::path m_folder;
};

TEST_F(RecorderPlayerTest, APlayedBackSessionShowsEveryFrameTheSameInputAtTheSameTime) {
    const std::filesystem::path file = m_folder / "script.replay";
    const std::vector<Seen> recorded = RecordScript(file, 20);

    // Another screen and a finger of the live input: the replay sets both aside.
    Engine::Input::Reset();
    Engine::Input::SetScreen(64, 64, 0);
    Player player(ReplayReader(*Engine::ReadWhole(file)));
    Engine::RuntimeOptions options;
    options.FrameClock = player.MakeClock(false);
    Engine::Runtime runtime(std::move(options));
    player.Attach(runtime);
    runtime.AddSystem(std::make_unique<Engine::InputSystem>());
    player.Begin(runtime);
    EXPECT_EQ(Engine::Input::ScreenWidth(), 720) << "the game boots on the recorded screen";
    runtime.SetFrameInput([] { Engine::Input::TouchDown(4, {1, 1}); });
    std::vector<Seen> replayed;
    while (!runtime.QuitRequested()) {
        runtime.Step();
        replayed.push_back({Engine::Input::Visible(), runtime.GetTime().RealTime});
    }
    EXPECT_EQ(replayed, recorded);
    EXPECT_EQ(recorded[5].Input.Touches.size(), 2u);
    EXPECT_TRUE(recorded[5].Input.MousePressed && recorded[5].Input.MouseReleased);
    EXPECT_EQ(recorded[10].Input.ScreenWidth, 1280);
}

TEST_F(RecorderPlayerTest, AReRecordedReplayIsTheSameFile) {
    const std::filesystem::path first = m_folder / "first.replay";
    RecordScript(first, 15);
    const std::string text = *Engine::ReadWhole(first);

    Engine::Input::Reset();
    Player player(ReplayReader{text});
    Recorder recorder(m_folder / "again.replay");
    Engine::RuntimeOptions options;
    options.FrameClock = recorder.Tap(player.MakeClock(false));
    Engine::Runtime runtime(std::move(options));
    player.Attach(runtime);
    runtime.AddSystem(std::make_unique<Engine::InputSystem>());
    recorder.Attach(runtime);
    player.Begin(runtime);
    ASSERT_TRUE(recorder.Begin(player.GetHeader()));
    while (!runtime.QuitRequested())
        runtime.Step();
    ASSERT_TRUE(recorder.Write());
    EXPECT_EQ(*Engine::ReadWhole(m_folder / "again.replay"), text);
}

TEST_F(RecorderPlayerTest, ARecordingIsACompleteFileFromItsFirstWriteAndAnEmptyOneEndsAtOnce) {
    const std::filesystem::path file = m_folder / "empty.replay";
    Recorder recorder(file);
    Header header;
    header.ContentDigest = "0123456789abcdef";
    ASSERT_TRUE(recorder.Begin(header));
    const ReplayReader reader(*Engine::ReadWhole(file));
    EXPECT_EQ(reader.Frames(), 0);

    Player player(ReplayReader(*Engine::ReadWhole(file)));
    Engine::Runtime runtime;
    player.Attach(runtime);
    player.Begin(runtime);
    EXPECT_TRUE(runtime.QuitRequested());

    Recorder nowhere(m_folder / "no-such-folder" / "x.replay");
    EXPECT_FALSE(nowhere.Begin(header));
    EXPECT_EQ(nowhere.FailedWrites(), 1);
    Engine::ResetFailedWriteCount();
}

// A frame the file could not hold (here 33 fingers at once) ends the recording there: what was
// written still reads, and the log says where and why it stopped.
TEST_F(RecorderPlayerTest, ARecordingStopsBeforeAFrameItCouldNotWriteAndStaysReadable) {
    Engine::LogCapture log;
    const std::filesystem::path file = m_folder / "crowded.replay";
    Recorder recorder(file);
    Engine::RuntimeOptions options;
    options.FrameClock = recorder.Tap(std::make_unique<Engine::ManualClock>());
    Engine::Runtime runtime(std::move(options));
    runtime.AddSystem(std::make_unique<Engine::InputSystem>());
    recorder.Attach(runtime);
    Header header;
    header.ContentDigest = "0123456789abcdef";
    ASSERT_TRUE(recorder.Begin(header));
    int frame = 0;
    runtime.SetFrameInput([&] {
        if (++frame == 3)
            for (int finger = 0; finger < 33; ++finger)
                Engine::Input::TouchDown(finger, {10.0f * finger, 10});
    });
    for (int i = 0; i < 5; ++i)
        runtime.Step();
    ASSERT_TRUE(recorder.Write());
    EXPECT_EQ(ReplayReader(*Engine::ReadWhole(file)).Frames(), 2);
    EXPECT_TRUE(log.Contains("ends at frame 2: its next frame cannot be written (more than 32 touches)"))
        << [&] {
               std::string all;
               for (const auto& line : log.Lines())
                   all += line.Text + "\n";
               return all;
           }();
}

} // namespace
