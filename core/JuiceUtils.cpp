#include "core/JuiceUtils.h"

#include "core/MathUtils.h"
#include "core/Timer.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kelvo {

namespace {
constexpr float Unlimited = std::numeric_limits<float>::infinity();
}

Engine::Task JuiceUtils::PulseScale(Engine::Transform& target, float duration, float magnitude) {
    co_await PulseScale(target, duration, magnitude, glm::vec3(1.0f, 1.0f, 0.0f));
}

Engine::Task JuiceUtils::PulseScale(Engine::Transform& target, float duration, float magnitude,
                                    glm::vec3 affectedAxes) {
    Engine::Ref<Engine::Transform> pulsed(target);
    Timer timer(duration);
    glm::vec3 startScale = target.LocalScale();
    while (timer.IsRunning()) {
        if (!pulsed)
            co_return;
        float swell = MathUtils::NormalizedCosine(timer.T(), 2.0f);
        pulsed->SetLocalScale(startScale + swell * magnitude * affectedAxes);
        co_await Engine::NextFrame{};
    }
    if (pulsed)
        pulsed->SetLocalScale(startScale);
}

Engine::Task JuiceUtils::ShakePosition(Engine::Transform& target, float duration, float magnitude,
                                       float smoothTime) {
    Engine::Ref<Engine::Transform> shaken(target);
    Timer timer(duration);
    glm::vec3 velocity(0.0f);
    glm::vec3 centre = target.LocalPosition();
    while (timer.IsRunning()) {
        if (!shaken)
            co_return;
        glm::vec3 jolt = Engine::Random::PointInBall() * magnitude;
        glm::vec3 goal = centre + glm::vec3(jolt.x, jolt.y, 0.0f);
        shaken->SetLocalPosition(Engine::SpringToward(shaken->LocalPosition(), goal, velocity, smoothTime,
                                                      Unlimited, Engine::Time::DeltaTime()));
        co_await Engine::NextFrame{};
    }
    if (shaken)
        shaken->SetLocalPosition(centre);
}

Engine::Task JuiceUtils::ShakePosition(Engine::Transform& target, float duration, MinMaxFloat magnitude,
                                       float smoothTime) {
    co_await ShakePosition(target, duration, magnitude.GetValue(Engine::Random::Value()), smoothTime);
}

float JuiceUtils::SpringTowards(float current, float target, float stiffness, float damp, float& vel) {
    return SpringTowards(current, target, stiffness, damp, vel, Unlimited, Engine::Time::SmoothedFrameStep());
}

float JuiceUtils::SpringTowards(float current, float target, float stiffness, float damp, float& vel,
                                float maxSpeed) {
    return SpringTowards(current, target, stiffness, damp, vel, maxSpeed, Engine::Time::SmoothedFrameStep());
}

float JuiceUtils::SpringTowards(float current, float target, float stiffness, float damp, float& vel,
                                float maxSpeed, float deltaTime) {
    vel += (-vel * damp - (current - target) * stiffness) * deltaTime;
    vel = std::max(-maxSpeed, std::min(vel, maxSpeed));
    return current + vel * deltaTime;
}

glm::vec3 JuiceUtils::Leminscate(float width, float speed) {
    float s = Engine::Time::GameTime() * speed;
    float sine = std::sin(s);
    float cosine = std::cos(s);
    float denominator = 1.0f + sine * sine;
    return {width * cosine / denominator, width * sine * cosine / denominator, 0.0f};
}

} // namespace Kelvo
