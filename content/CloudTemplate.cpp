#include "content/CloudTemplate.h"

#include "content/MineTemplateParts.h"
#include "engine/core/Runtime.h"
#include "engine/render/Primitives.h"
#include "game/Cloud.h"

namespace Kelvo::Content {

Engine::Ref<Engine::SceneObject> BuildCloudTemplate(const std::shared_ptr<Engine::Material>& material) {
    Engine::SceneObject& cloud = Engine::CreateTemplate("Cloud");
    cloud.Attach<Cloud>();
    struct Puff {
        glm::vec3 Position;
        float Size;
    };
    const Puff puffs[] = {{{0, 0, 0}, 2.2f},
                          {{-1.4f, -0.3f, 0.2f}, 1.6f},
                          {{1.5f, -0.2f, -0.1f}, 1.8f},
                          {{0.4f, 0.6f, 0.3f}, 1.4f}};
    for (const Puff& puff : puffs) {
        Engine::SceneObject& part = MineParts::Child(cloud, "Puff", puff.Position, glm::vec3(puff.Size));
        MineParts::AddMesh(part, Engine::Primitives::Sphere(), material);
    }
    return &cloud;
}

} // namespace Kelvo::Content
