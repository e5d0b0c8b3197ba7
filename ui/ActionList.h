#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"

#include <vector>

namespace Kelvo::Core::UI {

// An authored list of bound actions: each names a component and one of its public operations.
// Unlike an event's subscriptions it is part of the authored data, so it survives cloning and
// its targets inside a template point at the clone's counterparts.
class ActionList {
public:
    // Appends the operation `Method` of `target`: list.Add<&MainMenuView::StartGame>(menu).
    template <auto Method, class Target> void Add(Target& target) {
        m_actions.push_back(Action{Engine::Ref<Engine::Component>(&target), [](Engine::Component& component) {
                                       (static_cast<Target&>(component).*Method)();
                                   }});
    }
    // Calls every action in order; actions whose target is gone are skipped.
    void Invoke() const;
    std::size_t Count() const { return m_actions.size(); }
    void Clear() { m_actions.clear(); }

    void Fields(Engine::FieldVisitor& v) { v("m_actions", m_actions); }

private:
    struct Action {
        Engine::Ref<Engine::Component> Target;
        void (*Call)(Engine::Component&) = nullptr;
        void Fields(Engine::FieldVisitor& v) { v("target", Target); }
    };
    std::vector<Action> m_actions;
};

} // namespace Kelvo::Core::UI
