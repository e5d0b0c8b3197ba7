#include "content/MineTemplateParts.h"

#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/MeshDrawer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Kelvo::Content::MineParts {

Engine::SceneObject& Child(Engine::SceneObject& parent, std::string name, glm::vec3 localPosition,
                           glm::vec3 localScale) {
    Engine::SceneObject& child = Engine::CreateObject(std::move(name), &parent.GetTransform());
    child.SetLayer(parent.Layer());
    child.GetTransform().SetLocalPosition(localPosition);
    child.GetTransform().SetLocalScale(localScale);
    return child;
}

glm::mat4 Placement(glm::vec3 localPosition, glm::vec3 degrees, glm::vec3 localScale) {
    // As a transform composes its own: translation, then rotation, then scale.
    return glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(Engine::FromEuler(degrees)) *
           glm::scale(glm::mat4(1.0f), localScale);
}

Engine::MeshDrawer& AddMesh(Engine::SceneObject& object, std::shared_ptr<const Engine::Mesh> mesh,
                            const std::string& materialName, glm::vec4 color) {
    return AddMesh(object, std::move(mesh),
                   std::make_shared<Engine::Material>(materialName, "Standard", color));
}

Engine::MeshDrawer& AddMesh(Engine::SceneObject& object, std::shared_ptr<const Engine::Mesh> mesh,
                            std::shared_ptr<Engine::Material> material) {
    return object.Attach<Engine::MeshDrawer>(std::move(mesh), std::move(material));
}

} // namespace Kelvo::Content::MineParts
