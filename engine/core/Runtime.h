#pragma once

#include "engine/core/Lifecycle.h"
#include "engine/core/Scene.h"
#include "engine/core/TaskScheduler.h"
#include "engine/core/Time.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <typeindex>
#include <vector>

namespace Engine {

// Copies of an object tree that may be in play at once, for Runtime::Reserve.
struct TreeCopies {
    const SceneObject* Tree = nullptr;
    std::size_t Copies = 1;
};

// A platform service that takes part in the frame: physics, input, rendering. The runtime calls
// these in the frame order; each has a default that does nothing.
class RuntimeSystem {
public:
    virtual ~RuntimeSystem() = default;
    virtual void BeginFrame() {}                // input for this frame
    virtual void PhysicsStep(float /*step*/) {} // after the every-physics-step calls
    virtual void AfterUpdate() {}               // after the after-update calls
    virtual void Draw() {}
    virtual void EndOfFrame() {}
    virtual void OnComponentDestroyed(Component&) {}
    // Room for these copies to come into play (Runtime::Reserve), in the system's own lists.
    virtual void Reserve(std::span<const TreeCopies> /*trees*/) {}
};

struct RuntimeOptions {
    std::unique_ptr<Clock> FrameClock; // a ManualClock when empty
};

// The engine runtime: scenes, the template library, the frame loop and its phases, time and
// tasks. One exists at a time; game code reaches it through the free functions below and the
// static Time accessors.
class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool Exists();

    // Runs one frame, in the phase order of the frame loop.
    void Step();
    // Runs frames until Quit() is asked or `frameLimit` frames have run (0: no limit).
    void Run(std::int64_t frameLimit = 0);
    void Quit() { m_quitRequested = true; }
    bool QuitRequested() const { return m_quitRequested; }
    // Ends the run: every live component gets its disable and destroy calls, children first.
    void Shutdown();

    void SetPaused(bool paused); // app focus: pause and resume calls

    // Makes room, before play, for the copies of each tree to come into play, run their tasks and
    // go within a frame without taking from the heap: the lifecycle's lists, the tasks' frames and
    // records, and what each system keeps (the physics world: its bodies). The trees of one call
    // add up; a second call reserves on top of what is in use then, not of the first call.
    void Reserve(std::span<const TreeCopies> trees);
    void Reserve(const SceneObject& tree, std::size_t copies) { Reserve({{TreeCopies{&tree, copies}}}); }

    // Scenes.
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasRegisteredScene(const std::string& name) const;
    Scene& CreateScene(const std::string& name);
    // Builds a registered scene and activates it at once (the first scene of a run).
    Scene& LoadSceneNow(const std::string& name);
    // Starts loading a registered scene additively; it is built and activated at the end of
    // this frame, and the operation reads as done from then on.
    PendingScene LoadScene(const std::string& name);
    PendingScene UnloadScene(Scene& scene);
    void MergeScenes(Scene& source, Scene& destination);
    void SetCurrentScene(Scene& scene);
    Scene& CurrentScene() const { return *m_currentScene; }
    Scene* FindScene(const std::string& name) const;
    std::vector<Scene*> Scenes() const;
    Scene& Templates() { return *m_templates; }
    // Moves the root of the object's hierarchy into the scene that survives unloading.
    void KeepAcrossScenes(SceneObject& object);
    Scene& PersistentScene() { return *m_persistent; }

    TaskScheduler& Tasks() { return m_tasks; }
    Lifecycle& GetLifecycle() { return m_lifecycle; }
    TimeState& GetTime() { return m_time; }
    const TimeState& GetTime() const { return m_time; }

    // Platform services. The first of a type wins; they live as long as the runtime.
    template <class T> T& AddSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        m_systemLookup.emplace(std::type_index(typeid(T)), system.get());
        m_systems.push_back(std::move(system));
        return ref;
    }
    template <class T> T* GetSystem() const {
        // Systems are looked up many times a frame (the physics world by every body and collider
        // that comes or goes); the last few found are remembered by their type's address, and a
        // system never goes before its runtime, so a remembered one stays right.
        const std::type_info* type = &typeid(T);
        for (const RecentSystem& recent : m_recentSystems)
            if (recent.Type == type)
                return static_cast<T*>(recent.System);
        auto it = m_systemLookup.find(std::type_index(*type));
        if (it == m_systemLookup.end())
            return nullptr;
        Remember(type, it->second);
        return static_cast<T*>(it->second);
    }
    const std::vector<std::unique_ptr<RuntimeSystem>>& Systems() const { return m_systems; }

    // Called before the input phase of every frame (the bot, a test, or the window backend).
    void SetFrameInput(std::function<void()> input) { m_frameInput = std::move(input); }

private:
    void AdvanceTime();
    void RunPhysicsSteps();
    void EndFrame();
    void AdvanceSceneOperations();
    void DestroyScene(Scene& scene);

    struct PendingLoad {
        std::string Name;
        std::shared_ptr<PendingScene::State> State;
        std::int64_t Frame;
    };
    struct PendingUnload {
        Scene* Target;
        std::shared_ptr<PendingScene::State> State;
    };

    RuntimeOptions m_options;
    TimeState m_time;
    TaskScheduler m_tasks;
    Lifecycle m_lifecycle;
    std::unique_ptr<Scene> m_templates;
    std::unique_ptr<Scene> m_persistent;
    std::vector<std::unique_ptr<Scene>> m_scenes;
    Scene* m_currentScene = nullptr;
    std::map<std::string, SceneBuilder> m_builders;
    std::vector<PendingLoad> m_pendingLoads;
    std::vector<PendingUnload> m_pendingUnloads;
    std::vector<std::unique_ptr<RuntimeSystem>> m_systems;
    std::map<std::type_index, RuntimeSystem*> m_systemLookup;
    struct RecentSystem {
        const std::type_info* Type = nullptr;
        RuntimeSystem* System = nullptr;
    };
    void Remember(const std::type_info* type, RuntimeSystem* system) const {
        m_recentSystems[m_nextRecent] = {type, system};
        m_nextRecent = (m_nextRecent + 1) % m_recentSystems.size();
    }
    mutable std::array<RecentSystem, 4> m_recentSystems{};
    mutable std::size_t m_nextRecent = 0;
    std::function<void()> m_frameInput;
    bool m_quitRequested = false;
    bool m_shutDown = false;
    bool m_paused = false;
    Runtime* m_previous = nullptr;
};

// Scene graph operations of the current runtime.
SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
// Clones a template (or any object): named like it, placed at the template's local placement
// (or at `position` and `rotation` in world space), under `parent` or at the root of the active
// scene. References inside the template tree are remapped to the clone's counterparts.
SceneObject& Clone(const SceneObject& original, Transform* parent = nullptr);
SceneObject& Clone(const SceneObject& original, glm::vec3 position, glm::quat rotation,
                   Transform* parent = nullptr);
// Clones the component's object and returns the clone's counterpart of that component.
template <class T>
requires std::is_base_of_v<Component, T> T& Clone(const T& component, Transform* parent = nullptr);
template <class T>
requires std::is_base_of_v<Component, T> T& Clone(const T& component, glm::vec3 position, glm::quat rotation,
                                                  Transform* parent = nullptr);
// Destruction takes effect at the end of the frame, or `delay` seconds of game time later.
void Destroy(SceneObject& object, float delay = 0);
void Destroy(Component& component, float delay = 0);
// The object (a root) survives scene unloading.
void KeepAcrossScenes(SceneObject& object);
// A template object in the library: never updated, only cloned.
SceneObject& CreateTemplate(std::string name);

template <class T> T* FindFirst(bool includeInactive = false) {
    for (Scene* scene : Runtime::Current().Scenes())
        for (const auto& root : scene->Roots())
            if (T* found = root->FindInTree<T>(includeInactive))
                return found;
    return nullptr;
}
template <class T> std::vector<T*> FindAll(bool includeInactive = false) {
    std::vector<T*> all;
    for (Scene* scene : Runtime::Current().Scenes())
        for (const auto& root : scene->Roots())
            for (T* found : root->ComponentsInTree<T>(includeInactive))
                all.push_back(found);
    return all;
}

namespace Detail {
Component& Counterpart(const Component& original, SceneObject& clone);
}

template <class T>
requires std::is_base_of_v<Component, T> T& Clone(const T& component, Transform* parent) {
    SceneObject& clone = Clone(component.Owner(), parent);
    return static_cast<T&>(Detail::Counterpart(component, clone));
}

template <class T>
requires std::is_base_of_v<Component, T> T& Clone(const T& component, glm::vec3 position, glm::quat rotation,
                                                  Transform* parent) {
    SceneObject& clone = Clone(component.Owner(), position, rotation, parent);
    return static_cast<T&>(Detail::Counterpart(component, clone));
}

} // namespace Engine
