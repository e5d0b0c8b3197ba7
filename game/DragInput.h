#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "game/Plane.h"

#include <glm/glm.hpp>

namespace Kelvo::Core {

// Turns the pointer into a point on a plane in the world, for dragging objects: the point sits a
// little off the finger (authored in inches) so the dragged object stays visible, and each world
// axis can be clamped. Keeps no state between calls. Offered to game code; the mining game does
// not drag.
class DragInput final : public Engine::Component {
    ENGINE_COMPONENT(DragInput)
public:
    // The platform's screen density, read each time; m_editorDPI when the platform reports none.
    float DPI() const;

    // While the primary pointer is held, pressed or released this frame: the point where the view
    // ray through the pointer (plus the drag offset) meets `plane` in front of the camera, clamped
    // per axis, and true. The ray is cast through `camera`, or through m_camera when that is null.
    // Without pointer input, without a camera, or when the ray misses the plane: zero and false.
    bool TryGetDragPosition(const Plane& plane, const Engine::Camera* camera, glm::vec3& dragPosition) const;

    // The plane through `from` that contains the line from `to` to `from` and faces `camera` as
    // much as possible.
    static Plane CreateDragPlaneToTarget(glm::vec3 from, glm::vec3 to, const Engine::Camera& camera);

    void Fields(Engine::FieldVisitor& v) override {
        v("m_camera", m_camera);
        v("m_dragPositionOffsetInInches", m_dragPositionOffsetInInches);
        v("m_dragPositionOffsetDirection", m_dragPositionOffsetDirection);
        v("m_clampX", m_clampX);
        v("m_clampY", m_clampY);
        v("m_clampZ", m_clampZ);
        v("m_minPositionClamp", m_minPositionClamp);
        v("m_maxPositionClamp", m_maxPositionClamp);
        v("m_editorDPI", m_editorDPI);
    }

    // Authored fields.
    Engine::Ref<Engine::Camera> m_camera;
    float m_dragPositionOffsetInInches = 0;
    glm::vec2 m_dragPositionOffsetDirection{0.0f, 1.0f}; // on screen
    bool m_clampX = false;
    bool m_clampY = false;
    bool m_clampZ = false;
    glm::vec3 m_minPositionClamp{0.0f};
    glm::vec3 m_maxPositionClamp{0.0f};
    float m_editorDPI = 420.0f;

private:
    glm::vec3 Clamped(glm::vec3 position) const;
};

} // namespace Kelvo::Core
