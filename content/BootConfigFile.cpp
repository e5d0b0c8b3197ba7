#include "content/BootConfigFile.h"

#include "content/ContentError.h"
#include "engine/core/Runtime.h"

#include <algorithm>
#include <fmt/format.h>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

namespace Kelvo::Content {
namespace {

using nlohmann::json;

std::vector<std::string> ReadNames(const std::filesystem::path& file, const json& value,
                                   const std::string& key) {
    if (!value.is_array())
        throw ContentError(file, key, "expected a list of names");
    std::vector<std::string> names;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_string() || value[i].get_ref<const std::string&>().empty())
            throw ContentError(file, fmt::format("{0}[{1}]", key, i), "expected a non-empty name");
        names.push_back(value[i].get<std::string>());
    }
    return names;
}

json ParseFile(const std::filesystem::path& file) {
    std::ifstream stream(file);
    if (!stream)
        throw ContentError(file, "", "cannot be opened");
    json document = json::parse(stream, nullptr, false);
    if (document.is_discarded())
        throw ContentError(file, "", "is not valid JSON");
    if (!document.is_object())
        throw ContentError(file, "", "expected an object of boot settings");
    return document;
}

const json& Required(const std::filesystem::path& file, const json& document, const char* key) {
    auto it = document.find(key);
    if (it == document.end())
        throw ContentError(file, key, "is missing");
    return *it;
}

Engine::SceneObject* FindTemplate(Engine::Runtime& runtime, const std::string& name) {
    for (const auto& root : runtime.Templates().Roots())
        if (root->Name() == name)
            return root.get();
    return nullptr;
}

} // namespace

std::shared_ptr<Core::BootloaderConfig> ReadBootConfig(const std::filesystem::path& file,
                                                       Engine::Runtime& runtime) {
    const json document = ParseFile(file);
    for (const auto& [key, value] : document.items())
        if (key != "m_targetFrameRate" && key != "m_scenes" && key != "m_activationScene" &&
            key != "m_systems")
            throw ContentError(file, key, "unknown key");

    auto config = std::make_shared<Core::BootloaderConfig>();

    if (auto it = document.find("m_targetFrameRate"); it != document.end()) {
        if (!it->is_number_integer() || *it < 1 || *it > std::numeric_limits<std::int32_t>::max())
            throw ContentError(file, "m_targetFrameRate", "expected a whole number of frames per second");
        config->SetTargetFrameRate(it->get<std::int32_t>());
    }

    std::vector<std::string> scenes = ReadNames(file, Required(file, document, "m_scenes"), "m_scenes");
    for (std::size_t i = 0; i < scenes.size(); ++i)
        if (!runtime.HasRegisteredScene(scenes[i]))
            throw ContentError(file, fmt::format("m_scenes[{0}]", i),
                               fmt::format("no scene named \"{0}\"", scenes[i]));

    const json& activation = Required(file, document, "m_activationScene");
    if (!activation.is_string())
        throw ContentError(file, "m_activationScene", "expected a scene name");
    std::string activationScene = activation.get<std::string>();
    if (std::find(scenes.begin(), scenes.end(), activationScene) == scenes.end())
        throw ContentError(file, "m_activationScene",
                           fmt::format("\"{0}\" is not one of the scenes in m_scenes", activationScene));

    std::vector<Engine::Ref<Engine::SceneObject>> systems;
    if (auto it = document.find("m_systems"); it != document.end()) {
        std::vector<std::string> names = ReadNames(file, *it, "m_systems");
        for (std::size_t i = 0; i < names.size(); ++i) {
            Engine::SceneObject* system = FindTemplate(runtime, names[i]);
            if (!system)
                throw ContentError(file, fmt::format("m_systems[{0}]", i),
                                   fmt::format("no system template named \"{0}\"", names[i]));
            systems.emplace_back(system);
        }
    }

    config->SetScenes(std::move(scenes));
    config->SetActivationScene(std::move(activationScene));
    config->SetSystems(std::move(systems));
    return config;
}

} // namespace Kelvo::Content
