#include "engine/sdl/FramePacer.h"

#include <thread>

namespace Engine::Sdl {

FramePacer::Clock::duration FramePacer::WaitAfterFrame(Clock::time_point now, int framesPerSecond) {
    const int rate = framesPerSecond > 0 ? framesPerSecond : 60;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    if (!m_started) {
        m_started = true;
        m_nextFrame = now;
    }
    m_nextFrame += period;
    if (m_nextFrame <= now) {
        m_nextFrame = now;
        return Clock::duration::zero();
    }
    return m_nextFrame - now;
}

void FramePacer::Pace(int framesPerSecond) {
    const auto wait = WaitAfterFrame(Clock::now(), framesPerSecond);
    if (wait > Clock::duration::zero())
        std::this_thread::sleep_for(wait);
}

} // namespace Engine::Sdl
