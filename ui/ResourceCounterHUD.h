#pragma once

#include "core/MessageSystem.h"
#include "core/MineMessages.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <glm/glm.hpp>

// The in-game counter of collected resource units: a label that counts up one unit at a time,
// with a small pulse per unit, toward the units of every resource block destroyed so far. It is
// never reset, so it carries on from one level to the next.
class ResourceCounterHUD final : public Engine::Component {
    ENGINE_COMPONENT(ResourceCounterHUD)
public:
    // The wait before a block's units start counting, and the time between two units.
    static constexpr float CountDelay = 0.75f;
    static constexpr float CountStep = 0.11f;
    // The pulse per counted unit.
    static constexpr float PulseDuration = 0.1f;
    static constexpr float PulseMagnitude = 0.05f;

    std::int32_t Score() const { return m_score; }
    std::int32_t TargetScore() const { return m_targetScore; }

    void Fields(Engine::FieldVisitor& v) override { v("m_text", m_text); }

    // Authored: the label that shows the count.
    Engine::Ref<Engine::Ui::Text> m_text;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void BeforeFirstFrame() override;

private:
    void OnBlockDestroyed(BlockDestroyedMessage message);
    Engine::Task UpdateScoreText(float delay);
    Kelvo::Core::MessageSystem::Listener<BlockDestroyedMessage> DestroyedListener();

    Engine::Ref<Kelvo::Core::MessageSystem::Messenger> m_messenger;
    std::int32_t m_score = 0;
    std::int32_t m_targetScore = 0;
    glm::vec3 m_baseScale{1.0f};
};
