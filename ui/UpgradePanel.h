#pragma once

#include "core/MessageSystem.h"
#include "core/UpgradeMessages.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/LayoutBox.h"
#include "engine/ui/Sprite.h"
#include "progression/UpgradeBase.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kelvo::Core::UI {

class UpgradeButton;

// The shop: one button per upgrade the upgrade system announces, styled by the authored visual
// configuration of the same index, in announcement order; a press becomes a purchase attempt.
class UpgradePanel final : public Engine::Component {
    ENGINE_COMPONENT(UpgradePanel)
public:
    // The look of one button.
    struct UpgradeButtonConfiguration {
        glm::vec4 m_baseBackgroundColor{1.0f};
        std::shared_ptr<Engine::Ui::Sprite> m_topBackground;
        std::shared_ptr<Engine::Ui::Sprite> m_bottomBackground;
    };

    // The built buttons by upgrade identifier.
    const std::map<std::string, Engine::Ref<UpgradeButton>>& Buttons() const { return m_buttons; }

    void Fields(Engine::FieldVisitor& v) override {
        v("m_upgradeButtonTemplate", m_upgradeButtonTemplate);
        v("m_upgradeButtonParent", m_upgradeButtonParent);
    }

    // Authored: entry i styles the button of the i-th announced upgrade.
    std::vector<UpgradeButtonConfiguration> m_upgradeButtons;
    Engine::Ref<Engine::SceneObject> m_upgradeButtonTemplate;
    Engine::Ref<Engine::Ui::LayoutBox> m_upgradeButtonParent;

protected:
    void BeforeFirstFrame() override;
    void OnDestroyed() override;

private:
    void CreateUpgradeButtons(const std::vector<Upgrade::UpgradeBase*>& upgrades,
                              const std::vector<UpgradeButtonConfiguration>& configs);
    void OnUpgradeSystemInitialized(Upgrade::UpgradeSystemInitializedMessage message);
    void OnUpgradeValueChanged(Upgrade::UpgradeValuesChangedMessage message);
    void OnButtonPressed(std::string identifier);

    std::map<std::string, Engine::Ref<UpgradeButton>> m_buttons;
    Engine::Ref<MessageSystem::Messenger> m_messenger;
};

} // namespace Kelvo::Core::UI
