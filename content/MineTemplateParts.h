#pragma once

#include "content/ContentRanges.h"
#include "content/MineTuning.h"
#include "engine/core/SceneObject.h"
#include "engine/io/JsonFields.h"
#include "engine/render/Mesh.h"

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace Engine {
class Material;
class MeshDrawer;
} // namespace Engine

// Small building blocks shared by the mine-world template builders.
namespace Kelvo::Content::MineParts {

// A child object under `parent`, at a local position and scale.
Engine::SceneObject& Child(Engine::SceneObject& parent, std::string name,
                           glm::vec3 localPosition = glm::vec3(0.0f), glm::vec3 localScale = glm::vec3(1.0f));
// Where a child at this local position, turn (Euler degrees) and scale would stand in its
// parent's space. Small pieces that never move on their own are built into one mesh with it
// and drawn by one object: a level holds hundreds of blocks, and every object is paid for each
// time one is cloned, moved or destroyed.
glm::mat4 Placement(glm::vec3 localPosition, glm::vec3 degrees = glm::vec3(0.0f),
                    glm::vec3 localScale = glm::vec3(1.0f));
// A mesh renderer with its own plain material of that name and colour.
Engine::MeshDrawer& AddMesh(Engine::SceneObject& object, std::shared_ptr<const Engine::Mesh> mesh,
                            const std::string& materialName, glm::vec4 color);
// A mesh renderer drawn with a material that others share (a theme recolours them all at once).
Engine::MeshDrawer& AddMesh(Engine::SceneObject& object, std::shared_ptr<const Engine::Mesh> mesh,
                            std::shared_ptr<Engine::Material> material);

// Reads `key` of the content object into a record or component, strictly: every field
// present, nothing else. Throws ContentError naming the file and the key.
template <class T>
void ReadSection(const std::filesystem::path& file, const nlohmann::json& document, const std::string& key,
                 T& record) {
    auto section = document.find(key);
    if (section == document.end())
        throw Engine::ContentError(file.string(), key, "is missing");
    Engine::JsonFieldReader(*section, file.string(), key, &ContentRanges(file)).Read(record);
}

} // namespace Kelvo::Content::MineParts
