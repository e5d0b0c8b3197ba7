#pragma once

#include "engine/core/SceneObject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

// A named set of root scene objects. A live scene runs the lifecycle of its objects; the
// template library and a scene that is still being built are not live.
class Scene {
public:
    Scene(std::string name, bool live);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return m_name; }
    bool IsLive() const { return m_live; }
    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return m_roots; }

    // Creates an empty root object in this scene (inactive scenes defer its lifecycle).
    SceneObject& CreateObject(std::string name);

    // Depth-first walk over every object of the scene.
    void ForEachObject(const std::function<void(SceneObject&)>& visit) const;

private:
    friend class Runtime;
    friend class SceneObject;
    friend class Lifecycle;
    friend class Cloner;

    void AdoptRoot(std::unique_ptr<SceneObject> object);
    std::unique_ptr<SceneObject> ReleaseRoot(SceneObject& object);

    std::string m_name;
    bool m_live;
    bool m_unloading = false;
    std::vector<std::unique_ptr<SceneObject>> m_roots;
};

// A scene is built by a named builder that the content registers.
using SceneBuilder = std::function<void(Scene&)>;

// Progress of an asynchronous scene operation; awaitable from a task.
class PendingScene {
public:
    struct State {
        bool Done = false;
        Scene* Result = nullptr;
    };

    PendingScene() = default;
    explicit PendingScene(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    bool IsDone() const { return !m_state || m_state->Done; }
    Scene* Result() const { return m_state ? m_state->Result : nullptr; }

    UntilTrue operator co_await() const {
        static const State done{true, nullptr};
        return UntilTrue{[](const void* state) { return static_cast<const State*>(state)->Done; },
                         m_state ? m_state.get() : &done};
    }

private:
    std::shared_ptr<State> m_state;
};

inline bool SceneObject::IsInLiveScene() const {
    return m_scene && m_scene->IsLive();
}

} // namespace Engine
