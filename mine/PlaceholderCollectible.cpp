#include "mine/PlaceholderCollectible.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

void PlaceholderCollectible::OnTriggerBegin(Engine::Collider&) {
    Engine::Destroy(Owner());
}
