#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Task.h"
#include "engine/core/Transform.h"

#include <cstdint>
#include <string_view>

// The visible target on a block's top face: a spinning, pulsing look (normal, or multi-target
// with a bobbing arrow above it). Hits near it are perfect.
class WeakPoint final : public Engine::Component {
    ENGINE_COMPONENT(WeakPoint)
public:
    enum class WeakPointType : std::int32_t { NormalTarget = 0, MultiTarget = 1 };

    WeakPoint() = default;
    WeakPoint(const WeakPoint&) = default;

    // Chooses the look and starts the pulse. Called by the block right after cloning.
    void Setup(WeakPointType weakPointType);

    WeakPointType Type() const { return m_type; }
    // The transform of the look that is shown; null before Setup.
    Engine::Transform* TargetTransform() const { return m_targetTransform.Get(); }

    void Fields(Engine::FieldVisitor& v) override;

    // Authored looks.
    Engine::Ref<Engine::SceneObject> m_normalTarget;
    Engine::Ref<Engine::SceneObject> m_multiTarget;
    Engine::Ref<Engine::SceneObject> m_multiTargetArrow;

    // The kind it is listed under for watchers of the screen while it is live.
    static constexpr std::string_view WatchKind = "WeakPoint";

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void EveryFrame() override;

private:
    Engine::Task Animate();

    WeakPointType m_type = WeakPointType::NormalTarget;
    Engine::Ref<Engine::Transform> m_targetTransform;
};
