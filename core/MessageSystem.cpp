#include "core/MessageSystem.h"

#include "engine/core/Runtime.h"

namespace Kelvo::Core {

void MessageSystem::OnCreate() {
    if (MessageSystem* live = Instance(); live && live != this) {
        // One hub serves the run: a newcomer takes its whole object away with it.
        Engine::Destroy(Owner());
        return;
    }
    s_instance = this;
}

void MessageSystem::OnDestroyed() {
    if (s_instance != this)
        return;
    s_instance = nullptr;
    for (void (*reset)() : m_channelResets)
        reset();
}

MessageSystem::Messenger& MessageSystem::Messenger::GetOrCreate(Engine::SceneObject& target) {
    if (Messenger* existing = target.Find<Messenger>())
        return *existing;
    return target.Attach<Messenger>();
}

} // namespace Kelvo::Core
