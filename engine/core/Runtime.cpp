#include "engine/core/Runtime.h"

#include "engine/core/Log.h"
#include "engine/core/Task.h"

#include <algorithm>
#include <stdexcept>

namespace Engine {

namespace {
Runtime* s_current = nullptr;
} // namespace

Runtime::Runtime(RuntimeOptions options) : m_options(std::move(options)) {
    if (!m_options.FrameClock)
        m_options.FrameClock = std::make_unique<ManualClock>();
    m_previous = s_current;
    s_current = this;
    m_lifecycle.SetSystems(&m_systems);
    m_tasks.SetTime(&m_time);
    m_templates = std::make_unique<Scene>("Templates", false);
    m_persistent = std::make_unique<Scene>("KeptAcrossScenes", true);
    m_scenes.push_back(std::make_unique<Scene>("Main", true));
    m_currentScene = m_scenes.back().get();
}

Runtime::~Runtime() {
    Shutdown();
    m_tasks.StopAll();
    m_scenes.clear();
    m_persistent.reset();
    m_templates.reset();
    m_systemLookup.clear();
    m_systems.clear();
    s_current = m_previous;
    // Everything of this runtime is gone: the next one starts from empty task frame and object
    // memory lists and, when no other runtime holds objects, from ids handed out as in a fresh
    // process.
    TaskFramePool::HandBack();
    ObjectMemory::HandBack();
    ObjectRegistry::StartAfresh();
}

Runtime& Runtime::Current() {
    if (!s_current)
        throw std::logic_error("no engine runtime exists");
    return *s_current;
}

bool Runtime::Exists() {
    return s_current != nullptr;
}

void Runtime::Step() {
    if (m_shutDown)
        return;
    // Frames count from 1; between frames the count names the frame that just ran, so a wait
    // begun between frames resumes in the next one.
    ++m_time.FrameCount;
    // 1. Input for this frame.
    if (m_frameInput)
        m_frameInput();
    for (const auto& system : m_systems)
        system->BeginFrame();
    // 2-3. Time, then the physics steps that the accumulated game time holds.
    AdvanceTime();
    RunPhysicsSteps();
    // 4-7. Starts, every-frame calls, tasks, after-update calls.
    m_lifecycle.RunPendingStarts();
    m_lifecycle.RunPhase(PhaseEveryFrame);
    m_tasks.ResumeFrameWaits();
    m_lifecycle.RunPhase(PhaseAfterEveryFrame);
    for (const auto& system : m_systems)
        system->AfterUpdate();
    // 8. Drawing.
    for (const auto& system : m_systems)
        system->Draw();
    // 9. End of frame.
    EndFrame();
}

void Runtime::Run(std::int64_t frameLimit) {
    std::int64_t frames = 0;
    while (!m_quitRequested && (frameLimit <= 0 || frames < frameLimit)) {
        Step();
        ++frames;
    }
}

void Runtime::AdvanceTime() {
    double real = std::clamp(m_options.FrameClock->NextFrameStep(), 0.0, double(Time::MaximumDeltaTime));
    m_time.RealFrameStep = static_cast<float>(real);
    m_time.RealTime += real;
    double scaled = real * m_time.TimeScale;
    m_time.DeltaTime = static_cast<float>(scaled);
    m_time.GameTime += scaled;
    m_time.Accumulator += scaled;
    // Exponential smoothing keeps one slow frame from jolting smoothed motion.
    m_time.SmoothedFrameStep += (m_time.DeltaTime - m_time.SmoothedFrameStep) * 0.2f;
}

void Runtime::RunPhysicsSteps() {
    const float frameDelta = m_time.DeltaTime;
    int steps = 0;
    while (m_time.Accumulator + 1e-9 >= m_time.FixedDeltaTime) {
        if (steps == Time::MaxPhysicsStepsPerFrame) {
            m_time.Accumulator = 0; // drop the backlog instead of spiralling behind
            break;
        }
        const float step = m_time.FixedDeltaTime;
        m_time.Accumulator -= step;
        m_time.InPhysicsStep = true;
        m_time.DeltaTime = step;
        m_lifecycle.RunPendingStarts();
        m_lifecycle.RunPhase(PhaseEveryPhysicsStep);
        for (const auto& system : m_systems)
            system->PhysicsStep(step);
        m_time.PhysicsTime += step;
        m_time.InPhysicsStep = false;
        ++steps;
    }
    m_time.DeltaTime = frameDelta;
}

void Runtime::EndFrame() {
    m_tasks.ResumeEndOfFrame();
    m_lifecycle.FlushDestroyed(m_time.GameTime);
    AdvanceSceneOperations();
    m_lifecycle.FlushDestroyed(m_time.GameTime);
    for (const auto& system : m_systems)
        system->EndOfFrame();
}

void Runtime::Shutdown() {
    if (m_shutDown)
        return;
    m_shutDown = true;
    // Content scenes go first, newest first; the objects kept across scenes (the system
    // services) go last, so everything can still reach them while it shuts down.
    for (auto it = m_scenes.rbegin(); it != m_scenes.rend(); ++it)
        DestroyScene(**it);
    DestroyScene(*m_persistent);
    m_lifecycle.FlushDestroyed(m_time.GameTime);
    m_tasks.StopAll();
}

void Runtime::DestroyScene(Scene& scene) {
    while (!scene.m_roots.empty())
        m_lifecycle.DestroyNow(*scene.m_roots.back());
}

void Runtime::SetPaused(bool paused) {
    if (paused == m_paused)
        return;
    m_paused = paused;
    for (Scene* scene : Scenes())
        scene->ForEachObject([&](SceneObject& object) {
            if (!object.IsActiveInTree())
                return;
            for (const auto& component : object.Components())
                if (component->IsLive()) {
                    if (paused)
                        component->OnAppPaused();
                    else
                        component->OnAppResumed();
                }
        });
}

void Runtime::RegisterScene(const std::string& name, SceneBuilder builder) {
    m_builders[name] = std::move(builder);
}

bool Runtime::HasRegisteredScene(const std::string& name) const {
    return m_builders.contains(name);
}

Scene& Runtime::CreateScene(const std::string& name) {
    m_scenes.push_back(std::make_unique<Scene>(name, true));
    return *m_scenes.back();
}

Scene& Runtime::LoadSceneNow(const std::string& name) {
    auto builder = m_builders.find(name);
    if (builder == m_builders.end())
        throw std::invalid_argument("no scene named '" + name + "' is registered");
    m_scenes.push_back(std::make_unique<Scene>(name, false));
    Scene& scene = *m_scenes.back();
    builder->second(scene);
    // The scene's objects come to life together, once all of them exist.
    scene.m_live = true;
    std::vector<SceneObject*> roots;
    for (const auto& root : scene.m_roots)
        roots.push_back(root.get());
    for (SceneObject* root : roots)
        m_lifecycle.Activate(*root);
    return scene;
}

PendingScene Runtime::LoadScene(const std::string& name) {
    if (!m_builders.contains(name))
        throw std::invalid_argument("no scene named '" + name + "' is registered");
    auto state = std::make_shared<PendingScene::State>();
    m_pendingLoads.push_back({name, state, m_time.FrameCount});
    return PendingScene(state);
}

PendingScene Runtime::UnloadScene(Scene& scene) {
    auto state = std::make_shared<PendingScene::State>();
    scene.m_unloading = true;
    m_pendingUnloads.push_back({&scene, state});
    return PendingScene(state);
}

void Runtime::AdvanceSceneOperations() {
    // Operations started while these run wait for the next frame's end.
    std::vector<PendingLoad> loads;
    loads.swap(m_pendingLoads);
    for (PendingLoad& load : loads) {
        load.State->Result = &LoadSceneNow(load.Name);
        load.State->Done = true;
    }
    std::vector<PendingUnload> unloads;
    unloads.swap(m_pendingUnloads);
    for (PendingUnload& unload : unloads) {
        Scene* scene = unload.Target;
        auto it =
            std::find_if(m_scenes.begin(), m_scenes.end(), [&](const auto& s) { return s.get() == scene; });
        if (it != m_scenes.end()) {
            DestroyScene(*scene);
            std::unique_ptr<Scene> gone = std::move(*it);
            m_scenes.erase(it);
            if (m_currentScene == scene)
                m_currentScene = m_scenes.empty() ? m_persistent.get() : m_scenes.front().get();
        }
        unload.State->Done = true;
    }
}

void Runtime::MergeScenes(Scene& source, Scene& destination) {
    if (&source == &destination)
        return;
    while (!source.m_roots.empty()) {
        std::unique_ptr<SceneObject> root = std::move(source.m_roots.front());
        source.m_roots.erase(source.m_roots.begin());
        destination.AdoptRoot(std::move(root));
    }
    if (m_currentScene == &source)
        m_currentScene = &destination;
    auto it =
        std::find_if(m_scenes.begin(), m_scenes.end(), [&](const auto& s) { return s.get() == &source; });
    if (it != m_scenes.end())
        m_scenes.erase(it);
}

void Runtime::Reserve(std::span<const TreeCopies> trees) {
    TaskFrameReserve frames;
    LifecycleRoom room;
    for (const TreeCopies& entry : trees) {
        if (!entry.Tree || entry.Copies == 0)
            continue;
        room.AddTree(*entry.Tree, entry.Copies);
        for (Component* component : entry.Tree->ComponentsInTree<Component>(true))
            component->HoldTasks(entry.Copies, frames);
    }
    m_tasks.Reserve(frames.Held());
    m_lifecycle.Reserve(room);
    for (const auto& system : m_systems)
        system->Reserve(trees);
}

void Runtime::SetCurrentScene(Scene& scene) {
    m_currentScene = &scene;
}

Scene* Runtime::FindScene(const std::string& name) const {
    for (const auto& scene : m_scenes)
        if (scene->Name() == name)
            return scene.get();
    return nullptr;
}

std::vector<Scene*> Runtime::Scenes() const {
    std::vector<Scene*> scenes;
    for (const auto& scene : m_scenes)
        if (scene->IsLive())
            scenes.push_back(scene.get());
    scenes.push_back(m_persistent.get());
    return scenes;
}

// ---- scene graph free functions --------------------------------------------------------------

SceneObject& CreateObject(std::string name, Transform* parent) {
    Scene& scene = parent && parent->Owner().GetScene() ? *parent->Owner().GetScene()
                                                        : Runtime::Current().CurrentScene();
    SceneObject& object = scene.CreateObject(std::move(name));
    if (parent)
        object.GetTransform().SetParent(parent, false);
    return object;
}

void Destroy(SceneObject& object, float delay) {
    Runtime& runtime = Runtime::Current();
    runtime.GetLifecycle().RequestDestroy(object, delay > 0 ? runtime.GetTime().GameTime + delay : -1.0);
}

void Destroy(Component& component, float delay) {
    Runtime& runtime = Runtime::Current();
    runtime.GetLifecycle().RequestDestroy(component, delay > 0 ? runtime.GetTime().GameTime + delay : -1.0);
}

void Runtime::KeepAcrossScenes(SceneObject& object) {
    SceneObject* root = &object;
    while (root->Parent())
        root = root->Parent();
    if (root->GetScene() == m_persistent.get() || !root->GetScene())
        return;
    bool wasLive = root->IsLiveAndActive();
    std::unique_ptr<SceneObject> moved = root->GetScene()->ReleaseRoot(*root);
    if (!moved)
        return;
    m_persistent->AdoptRoot(std::move(moved));
    // An object kept from a scene that is still being built comes to life now.
    if (!wasLive && root->IsLiveAndActive())
        m_lifecycle.Activate(*root);
}

void KeepAcrossScenes(SceneObject& object) {
    Runtime::Current().KeepAcrossScenes(object);
}

SceneObject& CreateTemplate(std::string name) {
    return Runtime::Current().Templates().CreateObject(std::move(name));
}

} // namespace Engine
