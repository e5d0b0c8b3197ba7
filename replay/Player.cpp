#include "replay/Player.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

#include <thread>

namespace Kelvo::Replay {

class Player::InputPhase final : public Engine::RuntimeSystem {
public:
    InputPhase(Player& player, Engine::Runtime& runtime) : m_player(player), m_runtime(runtime) {}
    void BeginFrame() override { m_player.FeedFrame(m_runtime); }

private:
    Player& m_player;
    Engine::Runtime& m_runtime;
};

class Player::ReplayClock final : public Engine::Clock {
public:
    ReplayClock(const Player& player, bool paced) : m_player(player), m_paced(paced) {}

    double NextFrameStep() override {
        const double step = m_player.m_step;
        if (m_paced)
            WaitFor(step);
        return step;
    }

private:
    using Clock = std::chrono::steady_clock;
    // A replay that fell this far behind (a slow frame, a paused window) carries on from now
    // rather than rushing to catch up.
    static constexpr std::chrono::milliseconds MostBehind{250};

    void WaitFor(double step) {
        const Clock::time_point now = Clock::now();
        if (!m_started || now - m_due > MostBehind) {
            m_started = true;
            m_due = now;
        }
        m_due += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(step));
        if (m_due > now)
            std::this_thread::sleep_until(m_due);
    }

    const Player& m_player;
    bool m_paced;
    bool m_started = false;
    Clock::time_point m_due{};
};

std::unique_ptr<Engine::Clock> Player::MakeClock(bool paced) {
    return std::make_unique<ReplayClock>(*this, paced);
}

void Player::Attach(Engine::Runtime& runtime) {
    runtime.AddSystem(std::make_unique<InputPhase>(*this, runtime));
}

void Player::Begin(Engine::Runtime& runtime) {
    const Screen& screen = GetHeader().StartScreen;
    Engine::Input::SetScreen(screen.Width, screen.Height, screen.Dpi);
    m_previous = FirstInput(screen);
    m_next = m_reader.Next();
    m_started = true;
    if (Frames() == 0)
        runtime.Quit();
}

void Player::FeedFrame(Engine::Runtime& runtime) {
    if (!m_started)
        return;
    const std::int64_t frame = Engine::Time::FrameCount();
    Engine::InputFrame input = m_previous.Quiet();
    if (m_next && m_next->Frame == frame) {
        Apply(*m_next, input);
        if (m_next->Step)
            m_step = *m_next->Step;
        m_next = m_reader.Next();
    }
    Engine::Input::ReplaceNextFrame(input);
    m_previous = std::move(input);
    if (frame >= Frames())
        runtime.Quit();
}

} // namespace Kelvo::Replay
