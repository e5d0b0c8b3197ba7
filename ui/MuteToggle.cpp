#include "ui/MuteToggle.h"

#include "engine/audio/Audio.h"

namespace Kelvo::Core::UI {

void MuteToggle::EveryFrame() {
    Engine::Ui::Text* label = m_label.Get();
    if (!label)
        return;
    const char* text = Engine::Audio::Muted() ? SoundOffText : SoundOnText;
    if (label->GetText() != text)
        label->SetText(text);
}

} // namespace Kelvo::Core::UI
