#pragma once

namespace Engine {

// How a force or torque added to a body turns into a change of its velocity in the coming step.
enum class ForceKind {
    Force,         // scaled by the step and divided by the mass
    Impulse,       // divided by the mass
    VelocityDelta, // applied as it is, whatever the mass
    Acceleration,  // scaled by the step, whatever the mass
};

} // namespace Engine
