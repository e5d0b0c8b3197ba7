#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace Kelvo::Core::UI {

// The caption of the main menu's sound switch: it shows whether sound is on, following the
// engine's mute however it was set (the stored choice at start, a press since).
class MuteToggle final : public Engine::Component {
    ENGINE_COMPONENT(MuteToggle)
public:
    static constexpr const char* SoundOnText = "\xE2\x99\xAA ON";
    static constexpr const char* SoundOffText = "\xE2\x99\xAA OFF";

    void Fields(Engine::FieldVisitor& v) override { v("m_label", m_label); }

    // Authored: the caption.
    Engine::Ref<Engine::Ui::Text> m_label;

protected:
    void EveryFrame() override;
};

} // namespace Kelvo::Core::UI
