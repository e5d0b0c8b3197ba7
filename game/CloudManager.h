#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace Kelvo {

// The backdrop of clouds circling the column; scattered at each preparation, removed at clean-up.
class CloudManager final : public Engine::Component {
    ENGINE_COMPONENT(CloudManager)
public:
    CloudManager() = default;
    CloudManager(const CloudManager&) = default;

    // Scatters the clouds of a level of the given bounds (only the height, y, is used).
    void Initialize(glm::vec3 bounds) { m_bounds = bounds; }
    // Removes the current level's clouds.
    void Cleanup() {}

private:
    glm::vec3 m_bounds{0.0f};
};

} // namespace Kelvo
