#include "progression/UpgradeSystem.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Kelvo::Core::Upgrade {

void UpgradeSystem::OnCreate() {
    if (!m_config) {
        Engine::Log::Warning("You don't have configuration set in your upgrade system.");
        return;
    }
    // A repeated identifier keeps its first definition (content checks rule it out).
    for (UpgradeBase* upgrade : m_config->Upgrades())
        m_upgradeLookup.emplace(upgrade->m_identifier, upgrade);
    Engine::Log::Info("UpgradeSystem::InitializeLevels");
    for (UpgradeBase* upgrade : m_config->Upgrades()) {
        ProgressionSystem::UpgradeData& record = ProgressionSystem::GetUpgradeValue(upgrade->m_identifier);
        // A stored level beyond the maximum is none the game can reach or show.
        ProgressionSystem::KeepLevelWithin(record, upgrade->MaxLevel());
        m_upgradeLevels.emplace(upgrade->m_identifier, &record);
    }
}

void UpgradeSystem::BeforeFirstFrame() {
    MessageSystem::Messenger& messenger = MessageSystem::Messenger::GetOrCreate(Owner());
    m_messenger = &messenger;
    // Without a configuration the shop is announced empty, so a panel still knows it is complete.
    UpgradeSystemInitializedMessage announcement;
    announcement.SetUpgrades(Upgrades());
    messenger.Send(announcement);
    messenger.AddListener<UpgradePurchaseAttemptMessage>(
        MessageSystem::Listener<UpgradePurchaseAttemptMessage>::Bind<&UpgradeSystem::OnPurchaseAttempt>(
            this));
}

void UpgradeSystem::OnDisabled() {
    ProgressionSystem::Save();
}

std::int32_t UpgradeSystem::GetLevel(const std::string& identifier) const {
    auto it = m_upgradeLevels.find(identifier);
    return it == m_upgradeLevels.end() ? -1 : it->second->value;
}

std::int32_t UpgradeSystem::GetPrice(const std::string& identifier) const {
    auto definition = m_upgradeLookup.find(identifier);
    auto level = m_upgradeLevels.find(identifier);
    if (definition == m_upgradeLookup.end() || level == m_upgradeLevels.end())
        return -1;
    return definition->second->GetPrice(level->second->value);
}

std::int32_t UpgradeSystem::GetMaxLevel(const std::string& identifier) const {
    auto it = m_upgradeLookup.find(identifier);
    return it == m_upgradeLookup.end() ? -1 : it->second->MaxLevel();
}

bool UpgradeSystem::Upgrade(const std::string& identifier) {
    auto it = m_upgradeLevels.find(identifier);
    if (it == m_upgradeLevels.end())
        return false;
    ++it->second->value;
    return true;
}

void UpgradeSystem::OnPurchaseAttempt(UpgradePurchaseAttemptMessage message) {
    const std::string& id = message.Identifier;
    if (!m_upgradeLookup.contains(id) || !m_upgradeLevels.contains(id))
        return;
    ProgressionSystem::Currency& balance = ProgressionSystem::GetCurrency();
    const std::int32_t price = GetPrice(id);
    if (balance.Value() < price)
        return;
    Upgrade(id);
    // The balance's subscribers (label, buttons) react before the bought button hears its new
    // level and price.
    balance.Remove(price);
    // On disk at once, so a crash or a killed process loses no purchase.
    ProgressionSystem::Save();
    if (MessageSystem::Messenger* messenger = m_messenger.Get())
        messenger->Send(UpgradeValuesChangedMessage{id, GetPrice(id), GetLevel(id)});
}

} // namespace Kelvo::Core::Upgrade
