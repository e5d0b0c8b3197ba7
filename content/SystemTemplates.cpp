#include "content/SystemTemplates.h"

#include "core/MessageSystem.h"
#include "core/PoolSystem.h"
#include "engine/core/Runtime.h"

#include <memory>

namespace Kelvo::Content {

void RegisterSystemTemplates() {
    Engine::CreateTemplate("MessageSystem").AddComponent<Core::MessageSystem>();
    // The pooled reward pieces arrive with the mine world; until then the pool system holds none.
    Engine::CreateTemplate("PoolSystem")
        .AddComponent<Core::PoolSystem>(std::make_shared<Core::PoolSystemConfig>());
}

} // namespace Kelvo::Content
