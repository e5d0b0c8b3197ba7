#pragma once

#include "core/MessageSystem.h"
#include "core/UIMessages.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutBox.h"
#include "ui/GameplayProgressionDisplaySuccessIndicator.h"

#include <vector>

namespace Kelvo::Core::UI {

// The in-game progress bar: a fill whose width follows the run's progress, with a marker at each
// threshold that pulses when the progress first reaches it. Driven by two messages (thresholds,
// then progress updates); hidden until the first thresholds arrive.
class GameplayProgressionDisplay final : public Engine::Component {
    ENGINE_COMPONENT(GameplayProgressionDisplay)
public:
    // Sets the fill to `normalizedValue` (clamped to [0, 1]) of the bar's width and lets every
    // marker check the unclamped value.
    void UpdateProgression(float normalizedValue);
    // Replaces the markers with one per threshold, placed at that fraction of the bar's width
    // (used as given: neither sorted nor clamped).
    void SetSuccessThresholds(const std::vector<float>& ranges);

    float Progression() const { return m_progression; }
    const std::vector<Engine::Ref<GameplayProgressionDisplaySuccessIndicator>>& SuccessIndicators() const {
        return m_successIndicators;
    }

    void Fields(Engine::FieldVisitor& v) override {
        v("m_fill", m_fill);
        v("m_progression", m_progression);
        v("m_successIndicatorTemplate", m_successIndicatorTemplate);
        v("m_canvasGroup", m_canvasGroup);
    }

    // Authored: the fill image (anchored at the bar's left edge), the marker template (a marker
    // with a rect transform, anchored at the left edge too) and the group that hides the bar.
    Engine::Ref<Engine::Ui::Image> m_fill;
    float m_progression = 0.001f;
    Engine::Ref<GameplayProgressionDisplaySuccessIndicator> m_successIndicatorTemplate;
    Engine::Ref<Engine::Ui::FadeGroup> m_canvasGroup;

protected:
    void OnCreate() override;
    void BeforeFirstFrame() override;

private:
    void OnTargetsInitialize(GameplayProgressionTargetsInitializeMessage message);
    void OnProgressionUpdate(GameplayProgressionUpdateMessage message);
    Engine::Ui::LayoutBox& OwnRect();

    std::vector<Engine::Ref<GameplayProgressionDisplaySuccessIndicator>> m_successIndicators;
    Engine::Ref<Engine::Ui::LayoutBox> m_rectTransform;
    Engine::Ref<MessageSystem::Messenger> m_messenger;
};

} // namespace Kelvo::Core::UI
