#include "engine/render/Primitives.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

namespace Engine {

namespace {

constexpr int Segments = 24; // around the y axis
constexpr int Rings = 16;    // pole to pole on round shapes

// Adds one triangle with its front side toward the vertices' normals, so every generator can
// list corners in any order. Triangles without area (at the poles) are left out.
void AddOrientedTriangle(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const auto& v = mesh.Vertices;
    glm::vec3 face = glm::cross(v[b] - v[a], v[c] - v[a]);
    if (glm::dot(face, face) < 1e-12f)
        return;
    glm::vec3 outward = mesh.Normals[a] + mesh.Normals[b] + mesh.Normals[c];
    if (glm::dot(face, outward) < 0)
        std::swap(b, c);
    mesh.Indices.insert(mesh.Indices.end(), {a, b, c});
}

void AddOrientedQuad(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    AddOrientedTriangle(mesh, a, b, c);
    AddOrientedTriangle(mesh, a, c, d);
}

// One point of a profile revolved about the y axis: distance from the axis, height, and the
// normal's outward and upward parts. `Joined` false starts a new band (a hard edge).
struct ProfilePoint {
    float Radius;
    float Height;
    float NormalOut;
    float NormalUp;
    bool Joined = true;
};

void Revolve(Mesh& mesh, const std::vector<ProfilePoint>& profile) {
    const auto first = static_cast<std::uint32_t>(mesh.Vertices.size());
    const std::uint32_t stride = Segments + 1; // the seam is doubled for its texture coordinates
    for (std::size_t k = 0; k < profile.size(); ++k) {
        const ProfilePoint& p = profile[k];
        for (int j = 0; j <= Segments; ++j) {
            float angle = glm::two_pi<float>() * static_cast<float>(j) / Segments;
            float c = std::cos(angle), s = std::sin(angle);
            mesh.Vertices.push_back({p.Radius * c, p.Height, p.Radius * s});
            mesh.Normals.push_back(glm::normalize(glm::vec3(p.NormalOut * c, p.NormalUp, p.NormalOut * s)));
            mesh.Uvs.push_back({static_cast<float>(j) / Segments,
                                static_cast<float>(k) / static_cast<float>(profile.size() - 1)});
        }
    }
    for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
        if (!profile[k + 1].Joined)
            continue;
        auto row = first + static_cast<std::uint32_t>(k) * stride;
        for (std::uint32_t j = 0; j < Segments; ++j)
            AddOrientedQuad(mesh, row + j, row + j + 1, row + stride + j + 1, row + stride + j);
    }
}

// Half a sphere's profile from the pole at `pole` (-1 bottom, +1 top) to the equator, raised by
// `offset`; the equator comes last for the bottom half and first for the top half.
void AppendHemisphere(std::vector<ProfilePoint>& profile, float pole, float offset) {
    const int steps = Rings / 2;
    for (int i = 0; i <= steps; ++i) {
        // Bottom half runs pole -> equator, top half equator -> pole.
        float t = pole < 0 ? static_cast<float>(i) / steps : 1.0f - static_cast<float>(i) / steps;
        float latitude = pole * (1.0f - t) * glm::half_pi<float>();
        float out = std::cos(latitude), up = std::sin(latitude);
        profile.push_back({0.5f * out, 0.5f * up + offset, out, up});
    }
}

std::shared_ptr<const Mesh> BuildCube() {
    Mesh mesh;
    mesh.Name = "Cube";
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const glm::vec3 ups[6] = {{0, 1, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {0, 1, 0}};
    for (int face = 0; face < 6; ++face) {
        glm::vec3 n = normals[face], up = ups[face];
        // Seen from outside (looking along -n), `right` points to the viewer's right.
        glm::vec3 right = glm::cross(up, -n);
        auto first = static_cast<std::uint32_t>(mesh.Vertices.size());
        const glm::vec2 corners[4] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
        for (glm::vec2 corner : corners) {
            mesh.Vertices.push_back(n * 0.5f + right * corner.x + up * corner.y);
            mesh.Normals.push_back(n);
            mesh.Uvs.push_back(corner + glm::vec2(0.5f));
        }
        AddOrientedQuad(mesh, first, first + 1, first + 2, first + 3);
    }
    return std::make_shared<const Mesh>(std::move(mesh));
}

std::shared_ptr<const Mesh> BuildSphere() {
    Mesh mesh;
    mesh.Name = "Sphere";
    std::vector<ProfilePoint> profile;
    AppendHemisphere(profile, -1, 0);
    profile.pop_back(); // the equator is shared with the top half
    AppendHemisphere(profile, 1, 0);
    Revolve(mesh, profile);
    return std::make_shared<const Mesh>(std::move(mesh));
}

std::shared_ptr<const Mesh> BuildCapsule() {
    Mesh mesh;
    mesh.Name = "Capsule";
    std::vector<ProfilePoint> profile;
    AppendHemisphere(profile, -1, -0.5f);
    AppendHemisphere(profile, 1, 0.5f); // joined to the bottom half by the straight band
    Revolve(mesh, profile);
    return std::make_shared<const Mesh>(std::move(mesh));
}

std::shared_ptr<const Mesh> BuildCylinder() {
    Mesh mesh;
    mesh.Name = "Cylinder";
    Revolve(mesh, {{0, -1, 0, -1},
                   {0.5f, -1, 0, -1}, // bottom cap
                   {0.5f, -1, 1, 0, false},
                   {0.5f, 1, 1, 0}, // side
                   {0.5f, 1, 0, 1, false},
                   {0, 1, 0, 1}}); // top cap
    return std::make_shared<const Mesh>(std::move(mesh));
}

std::shared_ptr<const Mesh> BuildQuad() {
    Mesh mesh;
    mesh.Name = "Quad";
    mesh.Vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    mesh.Normals.assign(4, {0, 0, -1});
    mesh.Uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    AddOrientedQuad(mesh, 0, 1, 2, 3);
    return std::make_shared<const Mesh>(std::move(mesh));
}

} // namespace

std::shared_ptr<const Mesh> Primitives::Cube() {
    static const auto mesh = BuildCube();
    return mesh;
}
std::shared_ptr<const Mesh> Primitives::Sphere() {
    static const auto mesh = BuildSphere();
    return mesh;
}
std::shared_ptr<const Mesh> Primitives::Capsule() {
    static const auto mesh = BuildCapsule();
    return mesh;
}
std::shared_ptr<const Mesh> Primitives::Cylinder() {
    static const auto mesh = BuildCylinder();
    return mesh;
}
std::shared_ptr<const Mesh> Primitives::Quad() {
    static const auto mesh = BuildQuad();
    return mesh;
}

} // namespace Engine
