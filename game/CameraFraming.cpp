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

glm::vec3 CameraFraming::OffsetFor(float columnWidth, float aspect) const {
    const float halfShort = glm::radians(m_shortSideFieldOfView) * 0.5f;
    const bool upright = aspect < 1.0f;
    const float share = upright ? m_columnShare : m_wideColumnShare;
    const float below = upright ? m_focusBelowTarget : m_wideFocusBelowTarget;
    const float distance = (columnWidth + m_columnMargin) / (2.0f * share * std::tan(halfShort));
    const glm::vec3 forward = Engine::FromEuler(m_follow->CameraRotation()) * glm::vec3(0, 0, 1);
    return glm::vec3(0, -below, 0) - forward * distance;
}

void CameraFraming::Apply() {
    Engine::Camera* camera = m_camera.Get();
    const float aspect = camera ? camera->Aspect() : 1.0f;
    if (camera)
        camera->SetFieldOfView(VerticalFieldOfView(m_shortSideFieldOfView, aspect));
    FollowCamera* follow = m_follow.Get();
    const MineBlockManager* builder = m_builder.Get();
    if (!follow || !builder)
        return;
    // The built level's bounds reach 0.49 of its size either side: twice that, rounded up to
    // whole blocks, is the column's width.
    const glm::vec3 bounds = builder->CurrentLevel().Bounds();
    const float width = std::ceil(2.0f * std::max(bounds.x, bounds.z));
    follow->SetOffset(OffsetFor(width, aspect));
}

void CameraFraming::Fields(Engine::FieldVisitor& v) {
    v("m_follow", m_follow);
    v("m_camera", m_camera);
    v("m_builder", m_builder);
    v("m_shortSideFieldOfView", m_shortSideFieldOfView);
    v("m_columnShare", m_columnShare);
    v("m_wideColumnShare", m_wideColumnShare);
    v("m_columnMargin", m_columnMargin);
    v("m_focusBelowTarget", m_focusBelowTarget);
    v("m_wideFocusBelowTarget", m_wideFocusBelowTarget);
}

} // namespace Kelvo::Core
