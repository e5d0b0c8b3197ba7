#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
#include <glm/gtx/quaternion.hpp>

namespace Engine {
namespace {
constexpr float NormalizeEpsilon = 0.00001f;

// Wraps degrees into [0, 360); values a rounding error below 360 read as 0.
float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0)
        wrapped += 360.0f;
    if (wrapped >= 360.0f - 1e-4f)
        wrapped = 0;
    return wrapped;
}
} // namespace

glm::vec2 Normalize(glm::vec2 v) {
    float length = glm::length(v);
    return length < NormalizeEpsilon ? glm::vec2(0) : v / length;
}

glm::vec3 Normalize(glm::vec3 v) {
    float length = glm::length(v);
    return length < NormalizeEpsilon ? glm::vec3(0) : v / length;
}

bool ApproximatelyEqual(glm::vec3 a, glm::vec3 b) {
    glm::vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

float ClampToUnit(float t) {
    return std::clamp(t, 0.0f, 1.0f);
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * ClampToUnit(t);
}

glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float t) {
    return a + (b - a) * ClampToUnit(t);
}

glm::quat Slerp(glm::quat a, glm::quat b, float t) {
    return glm::slerp(a, b, ClampToUnit(t));
}

glm::quat Nlerp(glm::quat a, glm::quat b, float t) {
    t = ClampToUnit(t);
    // q and -q are the same rotation; blending toward the nearer one takes the short way.
    if (glm::dot(a, b) < 0)
        b = -b;
    glm::quat blend = a * (1.0f - t) + b * t;
    return glm::normalize(blend);
}

float StepToward(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta)
        return target;
    return current + std::copysign(maxDelta, target - current);
}

glm::vec3 StepToward(glm::vec3 current, glm::vec3 target, float maxDelta) {
    glm::vec3 toTarget = target - current;
    float distance = glm::length(toTarget);
    if (distance <= maxDelta || distance == 0)
        return target;
    return current + toTarget / distance * maxDelta;
}

glm::vec3 ShortenTo(glm::vec3 v, float maxLength) {
    float length = glm::length(v);
    if (length <= maxLength || length == 0)
        return v;
    return v / length * maxLength;
}

float SpringToward(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                   float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    const float change = std::clamp(current - target, -maxChange, maxChange);
    const float shiftedTarget = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float output = shiftedTarget + (change + temp) * e;
    if ((target - current) * (output - target) > 0) {
        output = target;
        velocity = 0;
    }
    return output;
}

glm::vec3 SpringToward(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime,
                       float maxSpeed, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    const glm::vec3 change = ShortenTo(current - target, maxChange);
    const glm::vec3 shiftedTarget = current - change;
    const glm::vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    glm::vec3 output = shiftedTarget + (change + temp) * e;
    if (glm::dot(target - current, output - target) > 0) {
        output = target;
        velocity = glm::vec3(0);
    }
    return output;
}

glm::quat FromEuler(glm::vec3 degrees) {
    const glm::vec3 r = degrees * Deg2Rad;
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 ToEuler(glm::quat rotation) {
    // R = Ry(y) Rx(x) Rz(z); glm matrices are indexed [column][row]. Row 1, column 2 is -sin x;
    // column 2's x and z are sin y cos x and cos y cos x.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    const float cosX = std::hypot(m[2][0], m[2][2]);
    const float x = std::atan2(-m[2][1], cosX);
    float y = 0;
    float z = 0;
    // Below this, y and z are lost in rounding; above it, folding z into y would cost more.
    constexpr float GimbalCos = 3e-4f;
    if (cosX > GimbalCos) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: y and z turn about the same axis, so z takes none of it.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {WrapDegrees(x * Rad2Deg), WrapDegrees(y * Rad2Deg), WrapDegrees(z * Rad2Deg)};
}

glm::quat RotationAbout(float degrees, glm::vec3 axis) {
    glm::vec3 unit = Normalize(axis);
    if (unit == glm::vec3(0))
        return glm::identity<glm::quat>();
    return glm::angleAxis(degrees * Deg2Rad, unit);
}

glm::quat RotationFacing(glm::vec3 forward, glm::vec3 up) {
    const glm::vec3 f = Normalize(forward);
    if (f == glm::vec3(0))
        return glm::identity<glm::quat>();
    const glm::vec3 right = Normalize(glm::cross(up, f));
    if (right == glm::vec3(0)) // up along forward: the shortest turn from +z
        return glm::rotation(glm::vec3(0, 0, 1), f);
    const glm::vec3 trueUp = glm::cross(f, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

} // namespace Engine
