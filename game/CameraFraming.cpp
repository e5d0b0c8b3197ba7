#include "game/CameraFraming.h"

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "game/FollowCamera.h"
#include "mine/MineBlockManager.h"

#include <algorithm>
#include <cmath>

namespace Kelvo::Core {

float CameraFraming::VerticalFieldOfView(float shortSideDegrees, float aspect) {
    if (aspect >= 1.0f || aspect <= 0.0f)
        return shortSideDegrees;
    const float halfShort = glm::radians(shortSideDegrees) * 0.5f;
    return glm::degrees(2.0f * std::atan(std::tan(halfShort) / aspect));
}

glm::vec3 CameraFraming::OffsetFor(float columnWidth) const {
    const float halfShort = glm::radians(m_shortSideFieldOfView) * 0.5f;
    const float distance = (columnWidth + m_columnMargin) / (2.0f * m_columnShare * std::tan(halfShort));
    const glm::vec3 forward = Engine::FromEuler(m_follow->CameraRotation()) * glm::vec3(0, 0, 1);
    return glm::vec3(0, -m_focusBelowTarget, 0) - forward * distance;
}

void CameraFraming::EveryFrame() {
    if (Engine::Camera* camera = m_camera.Get())
        camera->SetFieldOfView(VerticalFieldOfView(m_shortSideFieldOfView, camera->Aspect()));
    FollowCamera* follow = m_follow.Get();
    const MineBlockManager* builder = m_builder.Get();
    if (!follow || !builder)
        return;
    // The built level's bounds reach 0.49 of its size either side: twice that, rounded up to
    // whole blocks, is the column's width.
    const glm::vec3 bounds = builder->CurrentLevel().Bounds();
    const float width = std::ceil(2.0f * std::max(bounds.x, bounds.z));
    follow->SetOffset(OffsetFor(width));
}

void CameraFraming::Fields(Engine::FieldVisitor& v) {
    v("m_follow", m_follow);
    v("m_camera", m_camera);
    v("m_builder", m_builder);
    v("m_shortSideFieldOfView", m_shortSideFieldOfView);
    v("m_columnShare", m_columnShare);
    v("m_columnMargin", m_columnMargin);
    v("m_focusBelowTarget", m_focusBelowTarget);
}

} // namespace Kelvo::Core
