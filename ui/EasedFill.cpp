#include "ui/EasedFill.h"

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

#include <limits>

namespace Kelvo::Core::UI {

void EasedFill::EveryFrame() {
    auto* own = Owner().GetComponent<Engine::Ui::RectTransform>();
    if (!own || !m_leader)
        return;
    const glm::vec2 leader = m_leader->SizeDelta();
    glm::vec2 size = own->SizeDelta();
    if (leader.x <= size.x) {
        size.x = leader.x;
        m_velocity = 0;
    } else {
        size.x = Engine::SmoothDamp(size.x, leader.x, m_velocity, m_smoothTime,
                                    std::numeric_limits<float>::infinity(), Engine::Time::DeltaTime());
    }
    own->SetSizeDelta({size.x, leader.y});
}

} // namespace Kelvo::Core::UI
