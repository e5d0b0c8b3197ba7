#pragma once

#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Kelvo::Core {

// What the boot sequence loads: the system templates to clone under "Systems", the content
// scenes in loading order, the scene to make active, and the target frame rate.
class BootloaderConfig {
public:
    static constexpr const char* MenuPath = "Kelvo/Core/BootloaderConfig";
    static constexpr const char* DefaultFileName = "BootloaderConfig";

    std::span<const std::string> Scenes() const { return m_scenes; }
    const std::string& ActivationScene() const { return m_activationScene; }
    std::span<const Engine::Ref<Engine::SceneObject>> Systems() const { return m_systems; }
    std::int32_t TargetFrameRate() const { return m_targetFrameRate; }

    void SetTargetFrameRate(std::int32_t framesPerSecond) { m_targetFrameRate = framesPerSecond; }
    void SetScenes(std::vector<std::string> scenes) { m_scenes = std::move(scenes); }
    void SetActivationScene(std::string scene) { m_activationScene = std::move(scene); }
    void SetSystems(std::vector<Engine::Ref<Engine::SceneObject>> systems) { m_systems = std::move(systems); }

    void Fields(Engine::FieldVisitor& v) {
        v("m_targetFrameRate", m_targetFrameRate);
        v("m_scenes", m_scenes);
        v("m_activationScene", m_activationScene);
        v("m_systems", m_systems);
    }

private:
    std::int32_t m_targetFrameRate = 60;
    std::vector<std::string> m_scenes;
    std::string m_activationScene;
    std::vector<Engine::Ref<Engine::SceneObject>> m_systems;
};

} // namespace Kelvo::Core
