#include "game/DragInput.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"

#include <algorithm>

namespace Kelvo::Core {

float DragInput::DPI() const {
    const float dpi = Engine::Input::ScreenDpi();
    return dpi != 0 ? dpi : m_editorDPI;
}

bool DragInput::TryGetDragPosition(const Plane& plane, const Engine::Camera* camera,
                                   glm::vec3& dragPosition) const {
    dragPosition = glm::vec3(0.0f);
    const bool pressed = Engine::Input::PointerPressedThisFrame();
    const bool released = Engine::Input::PointerReleasedThisFrame();
    const bool held = Engine::Input::PointerHeld();
    if (!pressed && !released && !held) {
        Engine::Log::Info("Down: [{0}] Up: [{1}] Hold: [{2}]", pressed, released, held);
        Engine::Log::Warning("[DragInput::TryGetDragPosition] No touch/mouse input detected. Use this "
                             "function when Input.GetMouseButton/Down/Up is true");
        return false;
    }
    const Engine::Camera* view = camera ? camera : m_camera.Get();
    if (!view) {
        Engine::Log::Warning("[DragInput::TryGetDragPosition] No camera to cast the drag ray from");
        return false;
    }
    const glm::vec2 offset =
        Engine::Normalize(m_dragPositionOffsetDirection) * m_dragPositionOffsetInInches * DPI();
    const Engine::Ray ray = view->RayThroughPixel(Engine::Input::PointerPosition() + offset);
    float enter = 0;
    if (!plane.CastRay(ray, enter))
        return false;
    dragPosition = Clamped(ray.GetPoint(enter));
    return true;
}

glm::vec3 DragInput::Clamped(glm::vec3 position) const {
    const bool clamp[3] = {m_clampX, m_clampY, m_clampZ};
    for (int axis = 0; axis < 3; ++axis)
        if (clamp[axis])
            // Not std::clamp: bounds authored the wrong way round still give a defined answer.
            position[axis] =
                std::min(std::max(position[axis], m_minPositionClamp[axis]), m_maxPositionClamp[axis]);
    return position;
}

Plane DragInput::CreateDragPlaneToTarget(glm::vec3 from, glm::vec3 to, const Engine::Camera& camera) {
    const glm::vec3 along = Engine::Normalize(from - to);
    const glm::vec3 toCamera = Engine::Normalize(from - camera.GetTransform().Position());
    // The part of the view direction at right angles to the line.
    const glm::vec3 normal = glm::cross(glm::cross(along, toCamera), along);
    return Plane::FromNormalAndPoint(normal, from);
}

} // namespace Kelvo::Core
