#include "ui/ProgressionMarkerLook.h"

#include "engine/core/SceneObject.h"
#include "ui/GameplayProgressionDisplaySuccessIndicator.h"

namespace Kelvo::Core::UI {

void ProgressionMarkerLook::OnCreate() {
    if (m_icon)
        m_icon->SetSprite(m_waitingSprite);
    if (auto* marker = Owner().Find<GameplayProgressionDisplaySuccessIndicator>())
        marker->OnSuccess.Subscribe<&ProgressionMarkerLook::OnReached>(this);
}

void ProgressionMarkerLook::OnReached(GameplayProgressionDisplaySuccessIndicator&) {
    if (m_icon)
        m_icon->SetSprite(m_reachedSprite);
}

} // namespace Kelvo::Core::UI
