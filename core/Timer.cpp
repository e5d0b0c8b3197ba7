#include "core/Timer.h"

#include "engine/core/Time.h"

namespace Kelvo {

Timer::Timer(float duration) : Timestamp(Engine::Time::GameTime()), Duration(duration) {}

float Timer::Delta() const {
    return Engine::Time::GameTime() - Timestamp;
}

float Timer::T() const {
    return Delta() / Duration;
}

bool Timer::IsRunning() const {
    return Delta() < Duration;
}

} // namespace Kelvo
