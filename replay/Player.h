#pragma once

#include "replay/ReplayReader.h"

#include <chrono>
#include <memory>

namespace Engine {
class Clock;
class Runtime;
} // namespace Engine

namespace Kelvo::Replay {

// Plays a replay back: each frame gets the recorded input in place of the live one and takes the
// recorded time step, and the run ends after the recorded last frame. The start state, the seed and
// the content are the caller's to put in place from the header.
class Player {
public:
    explicit Player(ReplayReader reader) : m_reader(std::move(reader)) {}
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    const Header& GetHeader() const { return m_reader.GetHeader(); }
    std::int64_t Frames() const { return m_reader.Frames(); }

    // Build the runtime with this clock: it gives the recorded steps, and when `paced` waits before
    // each frame until the recorded real time has passed (a window's replay at the recorded pace).
    std::unique_ptr<Engine::Clock> MakeClock(bool paced);
    // Adds the phase that hands each frame its recorded input; add it before the input phase, which
    // then publishes that input in place of the live one.
    void Attach(Engine::Runtime& runtime);
    // Puts the recorded start screen in place just before the game boots (after a window or page set
    // its own), and ends the run at once when the replay holds no frames.
    void Begin(Engine::Runtime& runtime);

private:
    class InputPhase;
    class ReplayClock;
    void FeedFrame(Engine::Runtime& runtime);

    ReplayReader m_reader;
    std::optional<FrameChange> m_next;
    bool m_started = false;
    Engine::InputFrame m_previous;
    double m_step = DefaultStep;
};

} // namespace Kelvo::Replay
