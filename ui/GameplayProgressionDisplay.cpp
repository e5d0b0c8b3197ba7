#include "ui/GameplayProgressionDisplay.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

#include <algorithm>

namespace Kelvo::Core::UI {

using Self = GameplayProgressionDisplay;

void GameplayProgressionDisplay::OnCreate() {
    MessageSystem::Messenger& messenger = MessageSystem::Messenger::GetOrCreate(Owner());
    m_messenger = &messenger;
    // Never removed: the bar lives as long as its view.
    messenger.AddListener<GameplayProgressionTargetsInitializeMessage>(
        MessageSystem::Listener<GameplayProgressionTargetsInitializeMessage>::Bind<
            &Self::OnTargetsInitialize>(this));
    messenger.AddListener<GameplayProgressionUpdateMessage>(
        MessageSystem::Listener<GameplayProgressionUpdateMessage>::Bind<&Self::OnProgressionUpdate>(this));
    m_canvasGroup->SetAlpha(0);
}

void GameplayProgressionDisplay::BeforeFirstFrame() {
    m_rectTransform = Owner().Find<Engine::Ui::LayoutBox>();
}

Engine::Ui::LayoutBox& GameplayProgressionDisplay::OwnRect() {
    // A message may come before the first frame, when the rectangle is not yet kept.
    if (!m_rectTransform)
        m_rectTransform = Owner().Find<Engine::Ui::LayoutBox>();
    return *m_rectTransform;
}

void GameplayProgressionDisplay::OnTargetsInitialize(GameplayProgressionTargetsInitializeMessage message) {
    m_canvasGroup->SetAlpha(1);
    SetSuccessThresholds(message.Targets);
}

void GameplayProgressionDisplay::OnProgressionUpdate(GameplayProgressionUpdateMessage message) {
    UpdateProgression(message.ProgressionNormalized);
}

void GameplayProgressionDisplay::UpdateProgression(float normalizedValue) {
    m_progression = std::clamp(normalizedValue, 0.0f, 1.0f);
    Engine::Ui::LayoutBox& own = OwnRect();
    auto* fill = m_fill->Owner().Find<Engine::Ui::LayoutBox>();
    fill->SetSize({m_progression * own.Rect().Width, own.Size().y});
    for (const auto& indicator : m_successIndicators)
        if (GameplayProgressionDisplaySuccessIndicator* marker = indicator.Get())
            marker->CheckForSuccess(normalizedValue);
}

void GameplayProgressionDisplay::SetSuccessThresholds(const std::vector<float>& ranges) {
    for (const auto& indicator : m_successIndicators)
        if (GameplayProgressionDisplaySuccessIndicator* marker = indicator.Get())
            Engine::Destroy(marker->Owner());
    m_successIndicators.clear();
    m_successIndicators.reserve(ranges.size());

    Engine::Ui::LayoutBox& own = OwnRect();
    for (float threshold : ranges) {
        GameplayProgressionDisplaySuccessIndicator& marker =
            Engine::Clone(*m_successIndicatorTemplate, &own.GetTransform());
        marker.Owner().Find<Engine::Ui::LayoutBox>()->SetOffset({own.Rect().Width * threshold, 0});
        marker.SetThresholdValue(threshold);
        m_successIndicators.emplace_back(marker);
    }
}

} // namespace Kelvo::Core::UI
