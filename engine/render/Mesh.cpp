#include "engine/render/Mesh.h"

namespace Engine {

Mesh::Bounds Mesh::CalculateBounds() const {
    Bounds bounds;
    if (Vertices.empty())
        return bounds;
    bounds.Min = bounds.Max = Vertices.front();
    for (const glm::vec3& vertex : Vertices) {
        bounds.Min = glm::min(bounds.Min, vertex);
        bounds.Max = glm::max(bounds.Max, vertex);
    }
    return bounds;
}

} // namespace Engine
