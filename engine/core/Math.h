#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// Vector, angle and interpolation rules shared by the engine and the game.
namespace Engine {

constexpr float Pi = 3.14159265358979f;
constexpr float Deg2Rad = Pi / 180.0f;
constexpr float Rad2Deg = 57.29578f;

// A vector shorter than 0.00001 normalizes to zero.
glm::vec2 Normalize(glm::vec2 v);
glm::vec3 Normalize(glm::vec3 v);
// Two 3-vectors are equal when the squared length of their difference is below 1e-10.
bool ApproximatelyEqual(glm::vec3 a, glm::vec3 b);
float ClampToUnit(float t); // into [0, 1]

// Interpolations clamp their factor to [0, 1].
float Lerp(float a, float b, float t);
glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float t);
glm::quat Slerp(glm::quat a, glm::quat b, float t);
// Normalized linear blend of rotations (the shorter way round).
glm::quat Nlerp(glm::quat a, glm::quat b, float t);

// Steps toward the target by at most maxDelta; never overshoots.
float StepToward(float current, float target, float maxDelta);
glm::vec3 StepToward(glm::vec3 current, glm::vec3 target, float maxDelta);
// The vector shortened to maxLength when longer, else as it is.
glm::vec3 ShortenTo(glm::vec3 v, float maxLength);

// Critically damped spring step toward target, keeping `velocity` between calls.
float SpringToward(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                   float deltaTime);
glm::vec3 SpringToward(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime,
                       float maxSpeed, float deltaTime);

// Euler angles in degrees, applied about z, then x, then y. ToEuler returns each in [0, 360).
glm::quat FromEuler(glm::vec3 degrees);
glm::vec3 ToEuler(glm::quat rotation);
// A turn of `degrees` about `axis` (any length; identity for zero).
glm::quat RotationAbout(float degrees, glm::vec3 axis);
// The rotation whose forward (+z) looks along `forward` with `up` as up; identity for zero.
glm::quat RotationFacing(glm::vec3 forward, glm::vec3 up = {0, 1, 0});

} // namespace Engine
