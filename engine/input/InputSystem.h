#pragma once

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

namespace Engine {

// Runs Input::BeginFrame in the runtime's input phase, after the frame's input writer.
class InputSystem : public RuntimeSystem {
public:
    void BeginFrame() override { Input::BeginFrame(); }
};

} // namespace Engine
