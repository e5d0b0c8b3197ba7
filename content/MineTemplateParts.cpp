#include "content/MineTemplateParts.h"

#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/MeshDrawer.h"

namespace Kelvo::Content::MineParts {

Engine::SceneObject& Child(Engine::SceneObject& parent, std::string name, glm::vec3 localPosition,
                           glm::vec3 localScale) {
    Engine::SceneObject& child = Engine::CreateObject(std::move(name), &parent.GetTransform());
    child.SetLayer(parent.Layer());
    child.GetTransform().SetLocalPosition(localPosition);
    child.GetTransform().SetLocalScale(localScale);
    return child;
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
