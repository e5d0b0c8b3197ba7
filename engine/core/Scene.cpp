/*
 * Holds the owning list of a scene's root objects and moves ownership in and out of it. Creation
 * and adoption append a root, while release hands it back to the caller. Creation in a live scene
 * also activates the object at once; adoption leaves that to its caller.
 */
#include "engine/core/Scene.h"

#include "engine/core/Runtime.h"

#include <algorithm>

namespace Engine {

Scene::Scene(std::string name, bool live) : m_name(std::move(name)), m_live(live) {}

Scene::~Scene() = default;

SceneObject& Scene::CreateObject(std::string name) {
    auto object = std::make_unique<SceneObject>(std::move(name));
    SceneObject& ref = *object;
    object->m_scene = this;
    m_roots.push_back(std::move(object));
    if (m_live && Runtime::Exists())
        Runtime::Current().GetLifecycle().Activate(ref);
    return ref;
}

void Scene::AdoptRoot(std::unique_ptr<SceneObject> object) {
    object->m_parent = nullptr;
    if (object->m_scene != this)
        object->SetSceneRecursive(this);
    m_roots.push_back(std::move(object));
}

std::unique_ptr<SceneObject> Scene::ReleaseRoot(SceneObject& object) {
    // Searched from the back: scenes are torn down newest first.
    auto it =
        std::find_if(m_roots.rbegin(), m_roots.rend(), [&](const auto& r) { return r.get() == &object; });
    if (it == m_roots.rend())
        return nullptr;
    std::unique_ptr<SceneObject> released = std::move(*it);
    // A reverse iterator's base lies one element after it, so stepping on first gives the same
    // slot: a match at index 1 erases index 1.
    m_roots.erase(std::next(it).base());
    return released;
}

void Scene::ForEachObject(const std::function<void(SceneObject&)>& visit) const {
    std::function<void(SceneObject&)> walk = [&](SceneObject& object) {
        visit(object);
        // Indexing and rereading the size lets a visit append children without invalidating the
        // loop.
        for (std::size_t i = 0; i < object.Children().size(); ++i)
            walk(*object.Children()[i]);
    };
    for (std::size_t i = 0; i < m_roots.size(); ++i)
        walk(*m_roots[i]);
}

} // namespace Engine
