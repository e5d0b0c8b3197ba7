#pragma once

#include "replay/ReplayFile.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace Engine {
class Clock;
class Runtime;
} // namespace Engine

namespace Kelvo::Replay {

// Records a run as it is played: each frame's input as the game saw it (from the window, the page,
// the bot or a replay alike) and the frame's time step, kept as the replay's text and written to
// the file atomically when the run begins, every half minute and when it ends.
class Recorder {
public:
    explicit Recorder(std::filesystem::path file) : m_file(std::move(file)) {}
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Build the runtime with this clock: it passes `clock`'s steps on and records each as its frame's.
    std::unique_ptr<Engine::Clock> Tap(std::unique_ptr<Engine::Clock> clock);
    // Adds the phase that records each frame's input; add it right after the input phase, so that
    // it sees what that phase published.
    void Attach(Engine::Runtime& runtime);
    // Starts the replay with `header` (its start screen is the screen now) just before the game
    // boots, and writes it; false when the file cannot be written (the log says why).
    bool Begin(Header header);
    // Writes the replay of every frame recorded so far; false when the file cannot be written.
    bool Write();

    const std::filesystem::path& File() const { return m_file; }
    std::int64_t Frames() const { return m_frames; }
    // Writes of this recording that failed (they count among the process's failed writes).
    int FailedWrites() const { return m_failedWrites; }

    static constexpr std::chrono::seconds TimeBetweenWrites{30};

private:
    class InputPhase;
    class TappedClock;
    void NoteInput(std::int64_t frame);
    double NoteStep(double step);
    // Ends the recording at the last frame recorded, saying why.
    void Stop(const std::string& why);

    std::filesystem::path m_file;
    bool m_begun = false;
    bool m_stopped = false;
    std::string m_text;            // the header and the change lines so far
    Engine::InputFrame m_previous; // the last recorded frame's input
    std::optional<double> m_previousStep;
    std::optional<Engine::InputFrame> m_input; // this frame's, until its step comes
    std::int64_t m_inputFrame = 0;
    std::int64_t m_frames = 0;
    int m_failedWrites = 0;
    std::chrono::steady_clock::time_point m_lastWrite{};
};

} // namespace Kelvo::Replay
