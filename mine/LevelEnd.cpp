#include "mine/LevelEnd.h"

#include "core/MineMessages.h"
#include "core/VFX.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "mine/GibPieces.h"

#include <algorithm>

namespace {

// The player lives in the game layer above the mine world, so it is recognised by its type name.
bool CarriesTriggeringComponent(const Engine::Body* body) {
    if (!body)
        return false;
    const auto& components = body->Owner().Components();
    return std::any_of(components.begin(), components.end(), [](const auto& component) {
        return component->TypeName() == LevelEnd::TriggeringComponent;
    });
}

} // namespace

void LevelEnd::Fields(Engine::FieldVisitor& v) {
    v("m_levelEndVfx", m_levelEndVfx);
    v("m_gibs", m_gibs);
    v("m_toggleOff", m_toggleOff);
    v("m_toggleOn", m_toggleOn);
    v("m_collider", m_collider);
}

void LevelEnd::OnCreate() {
    m_messenger = &Kelvo::Core::MessageSystem::Messenger::GetOrCreate(Owner());
}

void LevelEnd::OnCollisionBegin(const Engine::Collision& collision) {
    if (m_triggered || !CarriesTriggeringComponent(collision.OtherBody))
        return;
    m_triggered = true;
    if (m_levelEndVfx)
        m_levelEndVfx->Play(0.0f);
    for (auto& object : m_toggleOff)
        if (object)
            object->SetSwitchedOn(false);
    for (auto& object : m_toggleOn)
        if (object)
            object->SetSwitchedOn(true);
    if (m_gibs)
        m_gibs->Initialize(true, 1.0f);
    if (m_collider)
        m_collider->SetEnabled(false);
    if (m_messenger)
        m_messenger->Send(LevelEndMessage{false});
}
