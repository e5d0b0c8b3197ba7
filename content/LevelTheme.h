#pragma once

#include "engine/core/Fields.h"

#include <filesystem>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace Kelvo::Content {

// One look of the world, worn by a band of levels: the sky and the haze it fades into, the
// light, the water and clouds, and the colours of the blocks and the floor. Levels name theirs
// by `m_name` in their description.
struct LevelTheme {
    std::string m_name;
    glm::vec3 m_sky{0.36f, 0.64f, 0.93f};     // the sky straight up
    glm::vec3 m_horizon{0.8f, 0.9f, 0.98f};   // the sky at the horizon, and the haze of far things
    glm::vec2 m_fogRange{20.0f, 46.0f};       // distances across from the camera: haze starts, is full
    glm::vec3 m_ambient{0.35f, 0.38f, 0.45f}; // light from everywhere
    glm::vec3 m_light{1.0f, 1.0f, 1.0f};      // the sun's colour
    glm::vec4 m_water{0.15f, 0.45f, 0.8f, 0.85f};
    glm::vec4 m_cloud{1.0f, 1.0f, 1.0f, 0.9f};
    glm::vec3 m_earth{0.55f, 0.38f, 0.22f};  // block sides
    glm::vec3 m_top{0.35f, 0.7f, 0.25f};     // the cover of the top faces
    glm::vec3 m_blade{0.4f, 0.75f, 0.3f};    // the tufts on them
    glm::vec3 m_oreEarth{0.3f, 0.3f, 0.36f}; // ore blocks' sides
    glm::vec3 m_oreTop{0.42f, 0.43f, 0.5f};  // ore blocks' bare tops
    glm::vec3 m_floor{0.85f, 0.7f, 0.2f};    // the level end

    void Fields(Engine::FieldVisitor& v) {
        v("m_name", m_name);
        v("m_sky", m_sky);
        v("m_horizon", m_horizon);
        v("m_fogRange", m_fogRange);
        v("m_ambient", m_ambient);
        v("m_light", m_light);
        v("m_water", m_water);
        v("m_cloud", m_cloud);
        v("m_earth", m_earth);
        v("m_top", m_top);
        v("m_blade", m_blade);
        v("m_oreEarth", m_oreEarth);
        v("m_oreTop", m_oreTop);
        v("m_floor", m_floor);
    }
};

// Reads the themes file: at least one theme, names unique and not empty, the haze's start before
// its end. Throws ContentError naming the file and the key.
std::vector<LevelTheme> ReadThemes(const std::filesystem::path& file);

} // namespace Kelvo::Content
