#pragma once

#include "core/MessageSystem.h"
#include "core/MineMessages.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/LayoutBox.h"
#include "engine/ui/Text.h"
#include "mine/BlockHitMessage.h"

#include <glm/glm.hpp>
#include <vector>

namespace Kelvo::Core::UI {

// Short captions where the eye is: "+N" beside every ore block broken, flying from there into the
// resource counter; and, once per save, "PERFECT!" at the first perfect hit. Neither ever lies
// over the digger.
class HitCaptions final : public Engine::Component {
    ENGINE_COMPONENT(HitCaptions)
public:
    static constexpr const char* PerfectText = "PERFECT!";
    // The gain shows this long before it flies, then flies this long into the counter.
    static constexpr float GainShowTime = 0.35f, GainFlightTime = 0.6f;
    static constexpr float PerfectTime = 1.1f;
    // Room kept between a caption and the digger, in canvas units.
    static constexpr float DiggerMargin = 40.0f;

    void Fields(Engine::FieldVisitor& v) override;

    // Authored: labels for the gains (as many as may fly at once), the perfect caption, and the
    // counter the gains fly into.
    std::vector<Engine::Ref<Engine::Ui::Text>> m_gainLabels;
    Engine::Ref<Engine::Ui::Text> m_perfectLabel;
    Engine::Ref<Engine::Ui::LayoutBox> m_counter;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void EveryFrame() override;

private:
    struct Flight {
        Engine::Ref<Engine::Ui::Text> Label;
        glm::vec2 From{0.0f};
        float Age = -1; // below 0: idle
    };

    void OnBlockDestroyed(BlockDestroyedMessage message);
    void OnBlockHit(BlockHitMessage message);
    void MoveGain(Flight& flight, float step);
    void MovePerfect(float step);
    // The digger's centre and radius on screen, in pixels; a radius of 0 when there is none.
    glm::vec3 DiggerOnScreen() const;
    float Scale() const;

    Engine::Ref<MessageSystem::Messenger> m_messenger;
    std::vector<Flight> m_flights;
    float m_perfectAge = -1;
};

} // namespace Kelvo::Core::UI
