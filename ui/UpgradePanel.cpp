#include "ui/UpgradePanel.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "progression/ProgressionSystem.h"
#include "ui/UpgradeButton.h"

namespace Kelvo::Core::UI {

using Upgrade::UpgradeSystemInitializedMessage;
using Upgrade::UpgradeValuesChangedMessage;

void UpgradePanel::BeforeFirstFrame() {
    m_buttons.clear();
    MessageSystem::Messenger& messenger = MessageSystem::Messenger::GetOrCreate(Owner());
    m_messenger = &messenger;
    // An upgrade system that announced itself before this panel started.
    UpgradeSystemInitializedMessage announced;
    if (messenger.GetMostRecentMessage(announced))
        CreateUpgradeButtons(announced.Upgrades(), m_upgradeButtons);
    messenger.AddListener<UpgradeSystemInitializedMessage>(
        MessageSystem::Listener<UpgradeSystemInitializedMessage>::Bind<
            &UpgradePanel::OnUpgradeSystemInitialized>(this));
    messenger.AddListener<UpgradeValuesChangedMessage>(
        MessageSystem::Listener<UpgradeValuesChangedMessage>::Bind<&UpgradePanel::OnUpgradeValueChanged>(
            this));
}

void UpgradePanel::OnDestroyed() {
    if (MessageSystem::Messenger* messenger = m_messenger.Get()) {
        messenger->RemoveListener<UpgradeSystemInitializedMessage>(
            MessageSystem::Listener<UpgradeSystemInitializedMessage>::Bind<
                &UpgradePanel::OnUpgradeSystemInitialized>(this));
        messenger->RemoveListener<UpgradeValuesChangedMessage>(
            MessageSystem::Listener<UpgradeValuesChangedMessage>::Bind<&UpgradePanel::OnUpgradeValueChanged>(
                this));
    }
}

void UpgradePanel::OnUpgradeSystemInitialized(UpgradeSystemInitializedMessage message) {
    CreateUpgradeButtons(message.Upgrades(), m_upgradeButtons);
}

void UpgradePanel::CreateUpgradeButtons(const std::vector<Upgrade::UpgradeBase*>& upgrades,
                                        const std::vector<UpgradeButtonConfiguration>& configs) {
    if (upgrades.size() != configs.size()) {
        Engine::Log::Error(
            "[UpgradePanel::CreateUpgradeButtons] All upgrades haven't been configured for panel "
            "visuals!");
        return;
    }
    if (!m_upgradeButtonTemplate)
        return;
    for (std::size_t i = 0; i < upgrades.size(); ++i) {
        Upgrade::UpgradeBase* upgrade = upgrades[i];
        const UpgradeButtonConfiguration& config = configs[i];
        // A second announcement of an upgrade already shown adds no second button.
        if (m_buttons.contains(upgrade->Identifier()))
            continue;
        const std::int32_t level = ProgressionSystem::GetUpgradeValue(upgrade->Identifier()).value;
        Engine::SceneObject& clone =
            Engine::Clone(*m_upgradeButtonTemplate, glm::vec3(0.0f), glm::identity<glm::quat>());
        UpgradeButton* button = clone.Find<UpgradeButton>();
        if (!button) {
            Engine::Log::Error(
                "[UpgradePanel::CreateUpgradeButtons] The button template has no UpgradeButton");
            Engine::Destroy(clone);
            return;
        }
        button->Initialize(upgrade, config.m_baseBackgroundColor, config.m_topBackground,
                           config.m_bottomBackground, level, upgrade->GetPrice(level));
        button->OnButtonClicked.Subscribe<&UpgradePanel::OnButtonPressed>(this);
        m_buttons.emplace(upgrade->Identifier(), button);
        if (m_upgradeButtonParent)
            clone.GetTransform().SetParent(&m_upgradeButtonParent->Owner().GetTransform(), false);
    }
}

void UpgradePanel::OnUpgradeValueChanged(UpgradeValuesChangedMessage message) {
    auto it = m_buttons.find(message.Identifier);
    if (it == m_buttons.end() || !it->second) {
        Engine::Log::Warning("[UpgradePanel::OnUpgradeValueChanged] Cannot find button with identifier {0}",
                             message.Identifier);
        return;
    }
    it->second->UpdateValues(message.Level, message.Price);
}

void UpgradePanel::OnButtonPressed(std::string identifier) {
    if (MessageSystem::Messenger* messenger = m_messenger.Get())
        messenger->Send(Upgrade::UpgradePurchaseAttemptMessage{identifier});
}

} // namespace Kelvo::Core::UI
