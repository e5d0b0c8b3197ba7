#include "replay/Recorder.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/io/AtomicFile.h"
#include "replay/ReplayReader.h"

#include <algorithm>

namespace Kelvo::Replay {

// Notes the input the input phase just published.
class Recorder::InputPhase final : public Engine::RuntimeSystem {
public:
    explicit InputPhase(Recorder& recorder) : m_recorder(recorder) {}
    void BeginFrame() override { m_recorder.NoteInput(Engine::Time::FrameCount()); }

private:
    Recorder& m_recorder;
};

class Recorder::TappedClock final : public Engine::Clock {
public:
    TappedClock(Recorder& recorder, std::unique_ptr<Engine::Clock> clock)
        : m_recorder(recorder), m_clock(std::move(clock)) {}
    double NextFrameStep() override { return m_recorder.NoteStep(m_clock->NextFrameStep()); }

private:
    Recorder& m_recorder;
    std::unique_ptr<Engine::Clock> m_clock;
};

std::unique_ptr<Engine::Clock> Recorder::Tap(std::unique_ptr<Engine::Clock> clock) {
    return std::make_unique<TappedClock>(*this, std::move(clock));
}

void Recorder::Attach(Engine::Runtime& runtime) {
    runtime.AddSystem(std::make_unique<InputPhase>(*this));
}

bool Recorder::Begin(Header header) {
    const Engine::InputFrame& now = Engine::Input::Visible();
    header.StartScreen = {now.ScreenWidth, now.ScreenHeight, now.ScreenDpi};
    m_previous = FirstInput(header.StartScreen);
    m_text = HeaderText(header);
    // What the recorder writes, the reader reads: a start it could not (saves of over a megabyte,
    // a screen beyond its bounds) is not recorded at all.
    try {
        ReplayReader check(m_text + EndLine(0));
    } catch (const ReplayError& error) {
        Engine::Log::Error("[Recorder] Cannot record this run's start into {0}: {1}", m_file.string(),
                           error.what());
        return false;
    }
    m_begun = true;
    return Write();
}

void Recorder::Stop(const std::string& why) {
    m_stopped = true;
    Engine::Log::Warning(
        "[Recorder] The replay {0} ends at frame {1}: {2}; the rest of the run is not recorded",
        m_file.string(), m_frames, why);
}

void Recorder::NoteInput(std::int64_t frame) {
    m_input = Engine::Input::Visible();
    m_inputFrame = frame;
}

double Recorder::NoteStep(double step) {
    // The runtime holds every step to this range; the replay keeps the step the game took.
    step = std::clamp(step, 0.0, static_cast<double>(Engine::Time::MaximumDeltaTime));
    const std::int64_t frame = Engine::Time::FrameCount();
    if (!m_begun || m_stopped || frame <= m_frames)
        return step;
    const Engine::InputFrame expected = m_previous.Quiet();
    const Engine::InputFrame& actual = m_input && m_inputFrame == frame ? *m_input : expected;
    const std::optional<double> newStep = step != m_previousStep ? std::optional<double>(step) : std::nullopt;
    const FrameChange change = Difference(frame, expected, actual, newStep);
    std::string line;
    if (!change.Empty()) {
        AppendChange(line, change);
        try {
            ReplayReader::ReadChangeLine(std::string_view(line).substr(0, line.size() - 1));
        } catch (const ReplayError& error) {
            Stop(std::string("its next frame cannot be written (") + error.what() + ")");
            return step;
        }
    }
    if (frame > MaxFrames || m_text.size() + line.size() + EndLine(MaxFrames).size() > MaxBytes) {
        Stop("a replay holds at most a day of frames and 16 MiB");
        return step;
    }
    m_text += line;
    m_previous = actual;
    m_previousStep = step;
    m_frames = frame;
    if (std::chrono::steady_clock::now() - m_lastWrite >= TimeBetweenWrites)
        Write();
    return step;
}

bool Recorder::Write() {
    if (!m_begun)
        return false;
    m_lastWrite = std::chrono::steady_clock::now();
    if (Engine::WriteAtomically(m_file, m_text + EndLine(m_frames)))
        return true;
    ++m_failedWrites;
    return false;
}

} // namespace Kelvo::Replay
