#include "content/SaveFailureNotice.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/io/AtomicFile.h"
#include "engine/ui/Text.h"

namespace Kelvo::Content {

void SaveFailureNotice::EveryFrame() {
    auto* label = Owner().Find<Engine::Ui::Text>();
    if (!label || m_cleared)
        return;
    if (!Shown()) {
        if (Engine::FailedWriteCount() == 0)
            return;
        m_shownAt = Engine::Time::RealTime();
        label->SetText(Message);
        return;
    }
    if (Engine::Time::RealTime() - m_shownAt >= ShowSeconds) {
        label->SetText("");
        m_cleared = true;
    }
}

} // namespace Kelvo::Content
