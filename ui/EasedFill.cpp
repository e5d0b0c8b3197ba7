#include "ui/EasedFill.h"

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

#include <limits>

namespace Kelvo::Core::UI {

void EasedFill::EveryFrame() {
    auto* own = Owner().Find<Engine::Ui::LayoutBox>();
    if (!own || !m_leader)
        return;
    const glm::vec2 leader = m_leader->Size();
    glm::vec2 size = own->Size();
    if (leader.x <= size.x) {
        size.x = leader.x;
        m_velocity = 0;
    } else {
        size.x = Engine::SpringToward(size.x, leader.x, m_velocity, m_smoothTime,
                                      std::numeric_limits<float>::infinity(), Engine::Time::DeltaTime());
    }
    own->SetSize({size.x, leader.y});
}

} // namespace Kelvo::Core::UI
