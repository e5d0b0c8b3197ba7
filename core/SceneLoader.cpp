#include "core/SceneLoader.h"

#include "engine/core/Runtime.h"

namespace Kelvo::Core {

Engine::Task SceneLoader::LoadScene(std::string name) {
    Engine::PendingScene load = Engine::Runtime::Current().LoadScene(name);
    co_await load;
}

Engine::Task SceneLoader::UnloadScene(std::string name) {
    Engine::Runtime& runtime = Engine::Runtime::Current();
    Engine::Scene* scene = runtime.FindScene(name);
    if (!scene)
        co_return;
    Engine::PendingScene unload = runtime.UnloadScene(*scene);
    co_await unload;
}

Engine::Task SceneLoader::ReloadScene(std::string name) {
    co_await UnloadScene(name);
    co_await LoadScene(name);
}

} // namespace Kelvo::Core
