#include "content/SaveFailureNotice.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/PersistentData.h"
#include "engine/ui/Text.h"

namespace Kelvo::Content {

void SaveFailureNotice::EveryFrame() {
    auto* label = Owner().Find<Engine::Ui::Text>();
    if (!label || m_cleared)
        return;
    const bool inUse = Engine::PersistentData::LastClaim() == Engine::FolderClaim::InUse;
    if (!Shown()) {
        if (Engine::FailedWriteCount() == 0 && !Engine::AnyKeptUntouched() && !inUse)
            return;
        m_shownAt = Engine::Time::RealTime();
        label->SetText(inUse ? FolderInUseMessage : Message);
        return;
    }
    if (!inUse && Engine::Time::RealTime() - m_shownAt >= ShowSeconds) {
        label->SetText("");
        m_cleared = true;
    }
}

} // namespace Kelvo::Content
