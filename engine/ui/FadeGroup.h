#pragma once

#include "engine/core/Component.h"

namespace Engine {
class SceneObject;
}

namespace Engine::Ui {

// Fades and switches a UI subtree as a whole: the opacity of everything below it, whether its
// controls react, and whether its elements catch pointer hits. Nested groups combine: opacities
// multiply, the two switches hold only when every group up the chain allows them. A group with
// IgnoresOuterGroups ends the chain.
class FadeGroup final : public Component {
    ENGINE_COMPONENT(FadeGroup)
public:
    float Alpha() const { return m_alpha; }
    void SetAlpha(float alpha) { m_alpha = alpha; }
    bool AcceptsPresses() const { return m_interactable; }
    void SetAcceptsPresses(bool interactable) { m_interactable = interactable; }
    bool CatchesPointer() const { return m_catchesPointer; }
    void SetCatchesPointer(bool blocks) { m_catchesPointer = blocks; }
    bool IgnoresOuterGroups() const { return m_ignoreParentGroups; }
    void SetIgnoresOuterGroups(bool ignore) { m_ignoreParentGroups = ignore; }

    // The combined effect of the enabled groups on the object and its ancestors (the first group
    // of each object).
    struct State {
        float Alpha = 1;
        bool AcceptsPresses = true;
        bool CatchesPointer = true;
    };
    static State Resolve(const SceneObject& object);

    void Fields(FieldVisitor& v) override {
        v("m_alpha", m_alpha);
        v("m_interactable", m_interactable);
        v("m_catchesPointer", m_catchesPointer);
        v("m_ignoreParentGroups", m_ignoreParentGroups);
    }

private:
    float m_alpha = 1;
    bool m_interactable = true;
    bool m_catchesPointer = true;
    bool m_ignoreParentGroups = false;
};

} // namespace Engine::Ui
