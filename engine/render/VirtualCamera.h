#pragma once

#include "engine/core/Component.h"

namespace Engine {

// Marks the transform of the camera rig that steering is relative to: its forward and right
// axes are "up" and "right" on the thumbstick. Holds no state; game code finds it by type.
class VirtualCamera final : public Component {
    ENGINE_COMPONENT(VirtualCamera)
};

} // namespace Engine
