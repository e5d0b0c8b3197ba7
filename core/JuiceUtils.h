#pragma once

#include "core/MinMaxFloat.h"
#include "engine/core/Task.h"
#include "engine/core/Transform.h"

#include <glm/glm.hpp>

namespace Kelvo {

// Small timed movements and spring steps that give the game its feel. The timed ones are
// resumable tasks for the caller to start on one of its own components; each ends early if its
// target is destroyed.
class JuiceUtils {
public:
    // Swells and shrinks the local scale on x and y once over `duration` seconds of game time.
    static Engine::Task PulseScale(Engine::Transform& target, float duration, float magnitude);
    // Swells and shrinks the local scale once: up to `magnitude` (times `affectedAxes`, per axis)
    // at half time, back to the start scale exactly when the task ends.
    static Engine::Task PulseScale(Engine::Transform& target, float duration, float magnitude,
                                   glm::vec3 affectedAxes);

    // Shakes the local position in its x-y plane for `duration` seconds, smoothing each jump over
    // `smoothTime`, then puts the target back where the shake began.
    static Engine::Task ShakePosition(Engine::Transform& target, float duration, float magnitude,
                                      float smoothTime);
    // The same with a magnitude picked at random from the range.
    static Engine::Task ShakePosition(Engine::Transform& target, float duration, MinMaxFloat magnitude,
                                      float smoothTime);

    // One semi-implicit Euler step of a damped spring from `current` toward `target`; `vel` is
    // kept by the caller between steps. The short forms use no speed limit and the engine's
    // smoothed frame time.
    static float SpringTowards(float current, float target, float stiffness, float damp, float& vel);
    static float SpringTowards(float current, float target, float stiffness, float damp, float& vel,
                               float maxSpeed);
    static float SpringTowards(float current, float target, float stiffness, float damp, float& vel,
                               float maxSpeed, float deltaTime);

    // A point on a figure-of-eight (lemniscate of Bernoulli) in the x-y plane, centred on the
    // origin, at the current game time: one loop per 2π / speed seconds.
    static glm::vec3 Leminscate(float width, float speed);
};

} // namespace Kelvo
