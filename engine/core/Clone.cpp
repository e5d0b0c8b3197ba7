#include "engine/core/Runtime.h"

#include <algorithm>

// Cloning: copy the tree, remap references that point inside it, place it, bring it to life.
namespace Engine {

class Cloner {
public:
    SceneObject& Clone(const SceneObject& original, Transform* parent, const glm::vec3* position,
                       const glm::quat* rotation);

private:
    struct IdPair {
        ObjectId From;
        ObjectId To;
    };

    class Remapper : public FieldVisitor {
    public:
        explicit Remapper(const std::vector<IdPair>& pairs) : m_pairs(pairs) {}
        void Reference(std::string_view, RefBase& ref) override {
            auto it = std::lower_bound(m_pairs.begin(), m_pairs.end(), ref.Id(), Less);
            if (it != m_pairs.end() && it->From == ref.Id())
                ref.SetId(it->To);
        }
        static bool Less(const IdPair& pair, ObjectId id) {
            return pair.From.Index != id.Index ? pair.From.Index < id.Index
                                               : pair.From.Generation < id.Generation;
        }

    private:
        const std::vector<IdPair>& m_pairs;
    };

    std::unique_ptr<SceneObject> CopyTree(const SceneObject& original);
    void Remap(SceneObject& copy, Remapper& remapper);

    std::vector<IdPair> m_pairs;
};

std::unique_ptr<SceneObject> Cloner::CopyTree(const SceneObject& original) {
    auto copy = std::make_unique<SceneObject>(original.m_name);
    copy->m_layer = original.m_layer;
    copy->m_switchedOn = original.m_switchedOn;
    const Transform& from = original.GetTransform();
    Transform& to = copy->GetTransform();
    to.SetLocalPosition(from.LocalPosition());
    to.SetLocalRotation(from.LocalRotation());
    to.SetLocalScale(from.LocalScale());
    m_pairs.push_back({original.Id(), copy->Id()});
    m_pairs.push_back({from.Id(), to.Id()});
    for (std::size_t i = 1; i < original.m_components.size(); ++i) {
        const Component& component = *original.m_components[i];
        std::unique_ptr<Component> copied = component.CloneComponent();
        copied->m_owner = copy.get();
        m_pairs.push_back({component.Id(), copied->Id()});
        copy->m_components.push_back(std::move(copied));
    }
    for (const auto& child : original.m_children) {
        std::unique_ptr<SceneObject> childCopy = CopyTree(*child);
        childCopy->m_parent = copy.get();
        copy->m_children.push_back(std::move(childCopy));
    }
    return copy;
}

void Cloner::Remap(SceneObject& copy, Remapper& remapper) {
    for (std::size_t i = 1; i < copy.m_components.size(); ++i)
        copy.m_components[i]->Fields(remapper);
    for (const auto& child : copy.m_children)
        Remap(*child, remapper);
}

SceneObject& Cloner::Clone(const SceneObject& original, Transform* parent, const glm::vec3* position,
                           const glm::quat* rotation) {
    std::unique_ptr<SceneObject> copy = CopyTree(original);
    std::sort(m_pairs.begin(), m_pairs.end(),
              [](const IdPair& a, const IdPair& b) { return Remapper::Less(a, b.From); });
    Remapper remapper(m_pairs);
    Remap(*copy, remapper);

    SceneObject& clone = *copy;
    if (parent) {
        SceneObject& parentObject = parent->Owner();
        copy->m_parent = &parentObject;
        copy->SetSceneRecursive(parentObject.GetScene());
        parentObject.m_children.push_back(std::move(copy));
        parent->TellChildrenChanged();
    } else {
        Runtime::Current().CurrentScene().AdoptRoot(std::move(copy));
    }
    if (position)
        clone.GetTransform().SetPosition(*position);
    if (rotation)
        clone.GetTransform().SetRotation(*rotation);
    clone.RecomputeActive(!clone.m_parent || clone.m_parent->IsActiveInTree());
    if (clone.IsLiveAndActive())
        Runtime::Current().GetLifecycle().Activate(clone);
    return clone;
}

SceneObject& Clone(const SceneObject& original, Transform* parent) {
    return Cloner().Clone(original, parent, nullptr, nullptr);
}

SceneObject& Clone(const SceneObject& original, glm::vec3 position, glm::quat rotation, Transform* parent) {
    return Cloner().Clone(original, parent, &position, &rotation);
}

namespace Detail {
Component& Counterpart(const Component& original, SceneObject& clone) {
    const auto& from = original.Owner().Components();
    for (std::size_t i = 0; i < from.size(); ++i)
        if (from[i].get() == &original)
            return *clone.Components().at(i);
    throw std::logic_error("component is not on the object that was cloned");
}
} // namespace Detail

} // namespace Engine
