#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace Kelvo {

// The backdrop of clouds circling the mine column: scattered at every level preparation around
// the column's vertical axis, turned slowly about it every frame, removed at clean-up.
class CloudManager final : public Engine::Component {
    ENGINE_COMPONENT(CloudManager)
public:
    // One scattered cloud: the pivot it hangs from, and how fast the pivot turns.
    struct CloudSpawn {
        Engine::Ref<Engine::SceneObject> m_cloudParent;
        float m_speed = 0; // degrees per second of game time
    };

    // Scatters a new set of clouds along a column `bounds.y` high (only the height is used).
    void Initialize(glm::vec3 bounds);
    // Removes the clouds of the current level, pivots and all, at the end of the frame.
    void Cleanup();

    const std::vector<CloudSpawn>& Clouds() const { return m_clouds; }
    bool Initialized() const { return m_initialized; }

    void Fields(Engine::FieldVisitor& v) override {
        v("m_cloudTemplate", m_cloudTemplate);
        v("m_minCloud", m_minCloud);
        v("m_maxCloud", m_maxCloud);
    }

    // Authored fields: the cloud template (carrying a Cloud), the fewest clouds, and one more
    // than the most.
    Engine::Ref<Engine::SceneObject> m_cloudTemplate;
    std::int32_t m_minCloud = 3;
    std::int32_t m_maxCloud = 6;

protected:
    void EveryFrame() override;

private:
    CloudSpawn Scatter(glm::vec3 bounds);

    std::vector<CloudSpawn> m_clouds;
    bool m_initialized = false;
};

} // namespace Kelvo
