#include "content/BootConfigFile.h"

#include "content/ContentRanges.h"
#include "engine/core/Runtime.h"
#include "engine/io/JsonFields.h"

#include <algorithm>
#include <fmt/format.h>

namespace Kelvo::Content {
namespace {
constexpr const char* UserInterfaceSceneName = "UI";
constexpr const char* RequiredSystemName = "MessageSystem";

Engine::SceneObject* FindTemplate(Engine::Runtime& runtime, const std::string& name) {
    for (const auto& root : runtime.Templates().Roots())
        if (root->Name() == name)
            return root.get();
    return nullptr;
}

// The reader sizes the system list from the file; the names in it become the templates.
std::vector<Engine::Ref<Engine::SceneObject>>
ResolveSystems(const std::string& file, const nlohmann::json& names, Engine::Runtime& runtime) {
    std::vector<Engine::Ref<Engine::SceneObject>> systems;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string key = fmt::format("m_systems[{0}]", i);
        if (!names[i].is_string())
            throw Engine::ContentError(file, key, "expected the name of a system template");
        const std::string& name = names[i].get_ref<const std::string&>();
        Engine::SceneObject* system = FindTemplate(runtime, name);
        if (!system)
            throw Engine::ContentError(file, key, fmt::format("no system template named \"{0}\"", name));
        systems.emplace_back(system);
    }
    // Every system talks through the message system; without it no level can start or end.
    auto isMessageSystem = [](const nlohmann::json& name) { return name == RequiredSystemName; };
    if (std::none_of(names.begin(), names.end(), isMessageSystem))
        throw Engine::ContentError(file, "m_systems",
                                   fmt::format("expected \"{0}\" among the systems", RequiredSystemName));
    return systems;
}

void CheckScenes(const std::string& file, const Core::BootloaderConfig& config, Engine::Runtime& runtime) {
    const auto scenes = config.Scenes();
    for (std::size_t i = 0; i < scenes.size(); ++i)
        if (!runtime.HasRegisteredScene(scenes[i]))
            throw Engine::ContentError(file, fmt::format("m_scenes[{0}]", i),
                                       fmt::format("no scene named \"{0}\"", scenes[i]));
    // The views, the end screen and the player's input all live in the UI scene.
    if (std::find(scenes.begin(), scenes.end(), UserInterfaceSceneName) == scenes.end())
        throw Engine::ContentError(
            file, "m_scenes",
            fmt::format("expected the \"{0}\" scene, without which nothing can be played",
                        UserInterfaceSceneName));
    if (std::find(scenes.begin(), scenes.end(), config.ActivationScene()) == scenes.end())
        throw Engine::ContentError(
            file, "m_activationScene",
            fmt::format("\"{0}\" is not one of the scenes in m_scenes", config.ActivationScene()));
}

} // namespace

std::shared_ptr<Core::BootloaderConfig> ReadBootConfig(const std::filesystem::path& path,
                                                       Engine::Runtime& runtime) {
    const std::string file = path.string();
    const nlohmann::json document = Engine::LoadJsonFile(path);
    auto config = std::make_shared<Core::BootloaderConfig>();
    Engine::JsonFieldReader(document, file, "", &ContentRanges(path)).Read(*config);

    CheckScenes(file, *config, runtime);
    config->SetSystems(ResolveSystems(file, document.at("m_systems"), runtime));
    return config;
}

} // namespace Kelvo::Content
