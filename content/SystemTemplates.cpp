#include "content/SystemTemplates.h"

#include "core/MessageSystem.h"
#include "engine/core/Runtime.h"

namespace Kelvo::Content {

void RegisterSystemTemplates() {
    Engine::CreateTemplate("MessageSystem").AddComponent<Core::MessageSystem>();
}

} // namespace Kelvo::Content
