#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Engine {

class Scene;

// A final component type that declares its own type name (ENGINE_COMPONENT in the class itself).
template <class T>
concept NamesItself = std::is_final_v<T> && std::is_base_of_v<Component, T> && requires {
    T::StaticTypeName();
} && std::is_same_v<decltype(&T::TypeName), std::string_view (T::*)() const>;

// A component class that heads a family (ENGINE_COMPONENT_FAMILY in the class itself).
template <class T>
concept HeadsFamily = std::is_base_of_v<Component, T> && requires {
    T::StaticFamilyKey();
} && std::is_same_v<decltype(&T::FamilyKey), const void* (T::*)() const>;

// The children or components a scene object owns, in the object memory.
template <class T>
using ObjectList = std::vector<std::unique_ptr<T>, ObjectMemoryAllocator<std::unique_ptr<T>>>;

// An entity of the scene graph: a name, a physics/render layer, an active flag, a transform and
// components. It owns its children and its components; its scene (or parent) owns it.
class SceneObject final : public Object {
public:
    explicit SceneObject(std::string name = "SceneObject");
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    int Layer() const { return m_layer; }
    void SetLayer(int layer); // 0 to 31

    bool IsSwitchedOn() const { return m_switchedOn; }
    bool IsActiveInTree() const { return m_activeInTree; }
    void SetSwitchedOn(bool active);

    Transform& GetTransform() const { return *m_transform; }
    Scene* GetScene() const { return m_scene; }
    SceneObject* Parent() const { return m_parent; }
    const ObjectList<SceneObject>& Children() const { return m_children; }
    // Finds a direct child by name; empty when none.
    SceneObject* FindChild(std::string_view name) const;

    // Adds a component. On an object of a live scene its creation and enable calls run now.
    template <class T, class... Args> T& Attach(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Adopt(std::move(component));
        return ref;
    }

    template <class T> T* Find() const {
        for (const auto& component : m_components)
            if (auto* typed = As<T>(component.get()); typed && !component->m_destroyed)
                return typed;
        return nullptr;
    }
    template <class T> std::vector<T*> FindAll() const {
        std::vector<T*> found;
        for (const auto& component : m_components)
            if (auto* typed = As<T>(component.get()); typed && !component->m_destroyed)
                found.push_back(typed);
        return found;
    }
    // This object first, then its descendants depth-first; inactive ones only when asked.
    template <class T> T* FindInTree(bool includeInactive = false) const {
        if (!includeInactive && !m_activeInTree && IsInLiveScene())
            return nullptr;
        if (T* own = Find<T>())
            return own;
        for (const auto& child : m_children)
            if (T* found = child->FindInTree<T>(includeInactive))
                return found;
        return nullptr;
    }
    template <class T> std::vector<T*> ComponentsInTree(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }
    // The same into `found`, emptied first: a caller that keeps the list reuses its room.
    template <class T> void ComponentsInTree(std::vector<T*>& found, bool includeInactive = false) const {
        found.clear();
        CollectInChildren(found, includeInactive);
    }
    template <class T> T* FindUpward() const {
        for (const SceneObject* object = this; object; object = object->m_parent)
            if (T* found = object->Find<T>())
                return found;
        return nullptr;
    }

    const ObjectList<Component>& Components() const { return m_components; }

    // Whether this object sits in a scene whose lifecycle runs (not a template, not loading).
    bool IsInLiveScene() const;
    bool IsDestroyRequested() const { return m_destroyRequested; }

private:
    // The component as a T, or null. A final component type that names itself is matched by its
    // class's key, one call and one comparison, far less than a cast through the hierarchy:
    // lookups of such types run for every element of every frame. Nothing derives from a final
    // type, so a component with T's key is a T. The head of a family is matched the same way
    // by the family's key.
    template <class T> static T* As(Component* component) {
        if constexpr (NamesItself<T>) {
            if (component->TypeKey() != T::StaticTypeKey())
                return nullptr;
            return static_cast<T*>(component);
        } else if constexpr (HeadsFamily<T>) {
            if (component->FamilyKey() != T::StaticFamilyKey())
                return nullptr;
            return static_cast<T*>(component);
        } else {
            return dynamic_cast<T*>(component);
        }
    }

    friend class Transform;
    friend class Scene;
    friend class Lifecycle;
    friend class Runtime;
    friend class Cloner;

    template <class T> void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !m_activeInTree && IsInLiveScene())
            return;
        for (const auto& component : m_components)
            if (auto* typed = As<T>(component.get()); typed && !component->m_destroyed)
                found.push_back(typed);
        for (const auto& child : m_children)
            child->CollectInChildren(found, includeInactive);
    }

    void Adopt(std::unique_ptr<Component> component);
    void SetSceneRecursive(Scene* scene);
    void SetParentObject(SceneObject* parent, bool keepWorld);
    void RecomputeActive(bool parentActive);
    std::unique_ptr<SceneObject> DetachFromContainer();
    bool IsLiveAndActive() const { return IsInLiveScene() && m_activeInTree; }

    std::string m_name;
    int m_layer = 0;
    bool m_switchedOn = true;
    bool m_activeInTree = true;
    bool m_destroyRequested = false;
    Transform* m_transform = nullptr;
    Scene* m_scene = nullptr;
    SceneObject* m_parent = nullptr;
    ObjectList<SceneObject> m_children;
    ObjectList<Component> m_components;
};

} // namespace Engine

// The scene's class, for the inline IsInLiveScene (asked for every component entering or leaving).
#include "engine/core/Scene.h"
