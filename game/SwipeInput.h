#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <glm/glm.hpp>
#include <vector>

namespace Kelvo::Core {

// Recognises a quick flick of the first finger and reports its direction (unit length), or the
// nearest of a set of fixed directions. The flick must travel at least the threshold, authored in
// inches so it feels the same at every density, and end within the evaluation time. Offered to
// game code; the mining game does not listen.
class SwipeInput final : public Engine::Component {
    ENGINE_COMPONENT(SwipeInput)
public:
    // Raised once per recognised swipe, at the finger's release.
    Engine::Event<glm::vec2> Swipe;

    float Dpi() const { return m_dpi; }
    float ThresholdInPixels() const { return m_thresholdInPixels; }

    void Fields(Engine::FieldVisitor& v) override {
        v("m_thresholdInInches", m_thresholdInInches);
        v("m_evaluationDuration", m_evaluationDuration);
        v("m_fallbackDpi", m_fallbackDpi);
        v("m_forceFixedDirections", m_forceFixedDirections);
        v("m_fixedDirections", m_fixedDirections);
    }

    // Authored fields.
    float m_thresholdInInches = 0.2f;
    float m_evaluationDuration = 0.2f; // seconds of game time from touch-down to release
    float m_fallbackDpi = 72.0f;       // used when the platform reports a density of 0
    bool m_forceFixedDirections = false;
    std::vector<glm::vec2> m_fixedDirections; // normalised on creation; earlier ones win ties

protected:
    void OnCreate() override;
    void EveryFrame() override;

private:
    void OnRelease();
    glm::vec2 NearestFixedDirection(glm::vec2 direction) const;

    float m_dpi = 0;
    float m_thresholdInPixels = 0;
    bool m_inputActiveCurrent = false;
    bool m_inputActivePrevious = false;
    glm::vec3 m_startInputPosition{0.0f};
    glm::vec3 m_lastInputPosition{0.0f};
    float m_inputTimestamp = 0;
};

} // namespace Kelvo::Core
