#pragma once

#include "engine/core/Task.h"

#include <string>

namespace Kelvo::Core {

// Scene loading, unloading and reloading as resumable tasks that end when the operation has.
class SceneLoader {
public:
    SceneLoader() = delete;

    // Loads the named scene additively and waits until it is loaded.
    static Engine::Task LoadScene(std::string name);
    // Unloads the named scene and waits until it is gone; ends at once when no such scene exists.
    static Engine::Task UnloadScene(std::string name);
    // Unloads the named scene, then loads it again.
    static Engine::Task ReloadScene(std::string name);
};

} // namespace Kelvo::Core
