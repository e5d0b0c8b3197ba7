#pragma once

#include <chrono>

namespace Engine {

// Wall time of the engine's own code that Bullet calls from inside its step: the broadphase's
// search for new pairs (with the pair cache's inserts it makes), the pair filter, the island
// passes and the choice of bodies for the look-ahead. Benchmarks take it out of Bullet's share of
// a frame. It runs only when a benchmark starts it; stopped, each of those calls tests one flag.
class InStepClock {
public:
    void SetRunning(bool running) { m_running = running; }
    // Seconds measured while running, since the clock was made.
    double Seconds() const { return m_seconds; }
    // Scopes timed (the outermost of nested ones), for taking the clock's own cost out.
    long long Scopes() const { return m_scopes; }

    // Adds the wall time of its scope; of nested scopes only the outermost counts.
    class Scope {
    public:
        explicit Scope(InStepClock* clock) : m_clock(clock && clock->m_running ? clock : nullptr) {
            if (m_clock && m_clock->m_depth++ == 0) {
                ++m_clock->m_scopes;
                m_start = Clock::now();
            }
        }
        ~Scope() {
            if (m_clock && --m_clock->m_depth == 0)
                m_clock->m_seconds += std::chrono::duration<double>(Clock::now() - m_start).count();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        InStepClock* m_clock;
        std::chrono::steady_clock::time_point m_start;
    };

private:
    using Clock = std::chrono::steady_clock;
    bool m_running = false;
    int m_depth = 0;
    double m_seconds = 0.0;
    long long m_scopes = 0;
};

} // namespace Engine
