#pragma once

#include "core/MessageSystem.h"
#include "core/UpgradeMessages.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "progression/ProgressionSystem.h"
#include "progression/UpgradeSystemConfig.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace Kelvo::Core::Upgrade {

// Knows every upgrade's level and price and carries out purchases. It announces its upgrades
// once before its first frame and from then on answers purchase attempts; the levels are the
// progression store's own records. The store is saved after each purchase and when disabled.
class UpgradeSystem final : public Engine::Component {
    ENGINE_COMPONENT(UpgradeSystem)
public:
    UpgradeSystem() = default;
    explicit UpgradeSystem(std::shared_ptr<UpgradeSystemConfig> config) : m_config(std::move(config)) {}

    std::vector<UpgradeBase*> Upgrades() const {
        return m_config ? m_config->Upgrades() : std::vector<UpgradeBase*>{};
    }

    // The stored level, or -1 for an identifier without a level record.
    std::int32_t GetLevel(const std::string& identifier) const;
    // The price of the next level, or -1 without a definition or a level record.
    std::int32_t GetPrice(const std::string& identifier) const;
    // The definition's maximum level, or -1 without a definition.
    std::int32_t GetMaxLevel(const std::string& identifier) const;
    // Raises the level by one (without looking at balance or maximum); false without a record.
    bool Upgrade(const std::string& identifier);

    // Authored: required.
    std::shared_ptr<UpgradeSystemConfig> m_config;

protected:
    void OnCreate() override;
    void BeforeFirstFrame() override;
    void OnDisabled() override;

private:
    void OnPurchaseAttempt(UpgradePurchaseAttemptMessage message);

    std::unordered_map<std::string, UpgradeBase*> m_upgradeLookup;
    std::unordered_map<std::string, ProgressionSystem::UpgradeData*> m_upgradeLevels;
    Engine::Ref<MessageSystem::Messenger> m_messenger;
};

} // namespace Kelvo::Core::Upgrade
