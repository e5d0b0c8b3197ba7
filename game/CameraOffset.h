#pragma once

#include "engine/core/Component.h"
#include "game/CameraOffsetValues.h"

namespace Kelvo::Core {

// A component that contributes an offset on top of a camera's shown pose (a shake, a kick).
class CameraOffset : public Engine::Component {
public:
    // The offset to add this frame; called once per frame by each camera that lists it.
    virtual CameraOffsetValues GetOffset() const = 0;
};

} // namespace Kelvo::Core
