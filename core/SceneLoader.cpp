#include "core/SceneLoader.h"

#include "engine/core/Runtime.h"

namespace Kelvo::Core {

Engine::Task SceneLoader::LoadScene(std::string name) {
    Engine::AsyncOperation load = Engine::Runtime::Current().LoadSceneAsync(name);
    co_await load;
}

Engine::Task SceneLoader::UnloadScene(std::string name) {
    Engine::Runtime& runtime = Engine::Runtime::Current();
    Engine::Scene* scene = runtime.FindScene(name);
    if (!scene)
        co_return;
    Engine::AsyncOperation unload = runtime.UnloadSceneAsync(*scene);
    co_await unload;
}

Engine::Task SceneLoader::ReloadScene(std::string name) {
    co_await UnloadScene(name);
    co_await LoadScene(name);
}

} // namespace Kelvo::Core
