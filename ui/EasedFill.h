#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/LayoutBox.h"

namespace Kelvo::Core::UI {

// A bar's fill that eases after another one: it grows toward the width its leader jumps to, so a
// gain first shows as the leader's pale band and then fills in; it drops at once when the leader
// shrinks (a new level starting over).
class EasedFill final : public Engine::Component {
    ENGINE_COMPONENT(EasedFill)
public:
    void Fields(Engine::FieldVisitor& v) override {
        v("m_leader", m_leader);
        v("m_smoothTime", m_smoothTime);
    }

    // Authored.
    Engine::Ref<Engine::Ui::LayoutBox> m_leader;
    float m_smoothTime = 0.25f; // seconds to close most of a gap

protected:
    void EveryFrame() override;

private:
    float m_velocity = 0;
};

} // namespace Kelvo::Core::UI
