#include "core/Bootloader.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace Kelvo::Core {

void Bootloader::OnCreate() {
    LoadSystems();
    Engine::Runtime::Current().Tasks().Start(LoadScenes(m_configuration), nullptr);
    Engine::Destroy(Owner());
    Engine::Log::Info("[{0}] [BootLoader] Setting TargetFrameRate {1}", Engine::Time::GameTime(),
                      m_configuration->TargetFrameRate());
    Engine::Time::SetTargetFrameRate(m_configuration->TargetFrameRate());
}

void Bootloader::LoadSystems() {
    Engine::SceneObject& systems = Engine::CreateObject("Systems");
    Engine::KeepAcrossScenes(systems);
    for (const Engine::Ref<Engine::SceneObject>& system : m_configuration->Systems()) {
        const Engine::SceneObject* original = system.Get();
        if (!original) {
            Engine::Log::Warning("[BootLoader] Skipping an empty system template");
            continue;
        }
        Engine::Log::Info("[{0}] [BootLoader] Loading {1}", Engine::Time::GameTime(), original->Name());
        Engine::SceneObject& clone = Engine::Clone(
            *original, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &systems.GetTransform());
        clone.SetName(original->Name());
    }
}

Engine::Task Bootloader::LoadScenes(std::shared_ptr<const BootloaderConfig> configuration) {
    Engine::Runtime& runtime = Engine::Runtime::Current();
    Engine::Scene& bootScene = runtime.CurrentScene();
    Engine::Scene& temporaryScene = runtime.CreateScene("TemporaryScene");
    runtime.SetCurrentScene(temporaryScene);

    for (const std::string& name : configuration->Scenes()) {
        Engine::PendingScene load = runtime.LoadScene(name);
        co_await load;
    }

    if (Engine::Scene* activationScene = runtime.FindScene(configuration->ActivationScene())) {
        runtime.MergeScenes(temporaryScene, *activationScene);
        runtime.SetCurrentScene(*activationScene);
    } else {
        // Nothing to merge into: the temporary scene stays active rather than vanishing.
        Engine::Log::Error("[BootLoader] Activation scene {0} was not loaded",
                           configuration->ActivationScene());
    }
    runtime.UnloadScene(bootScene);
}

} // namespace Kelvo::Core
