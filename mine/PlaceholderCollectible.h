#pragma once

#include "engine/core/Component.h"

// A placeholder pick-up that removes itself when anything enters its trigger.
class PlaceholderCollectible final : public Engine::Component {
    ENGINE_COMPONENT(PlaceholderCollectible)
public:
    PlaceholderCollectible() = default;
    PlaceholderCollectible(const PlaceholderCollectible&) = default;

protected:
    void OnTriggerBegin(Engine::Collider& other) override;
};
