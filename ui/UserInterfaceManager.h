#pragma once

#include "core/Interrupts.h"
#include "core/MessageSystem.h"
#include "core/UIMessages.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "ui/UserInterfaceView.h"

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kelvo::Core::UI {

// Owns the views of the user interface: creates them all from templates before its first frame,
// shows the start view, and switches views by name on every ChangeUserInterfaceMessage. Exactly
// one view is shown at a time; switching never disables, destroys or re-creates a view.
class UserInterfaceManager final : public Engine::Component {
    ENGINE_COMPONENT(UserInterfaceManager)
public:
    UserInterfaceManager() = default;
    // A copy (a clone of a template) starts without views and with its own interrupt stack.
    UserInterfaceManager(const UserInterfaceManager& other);

    // The view created under `name`; null when there is none (yet).
    UserInterfaceView* FindView(const std::string& name) const;
    // The view last activated; null before the first one.
    UserInterfaceView* ActiveView() const { return m_activeView.Get(); }
    // The interrupt stack handed to every view.
    const std::shared_ptr<Interrupts>& UserInterfaceInterrupts() const { return m_userInterfaceInterrupts; }

    void Fields(Engine::FieldVisitor& v) override {
        v("m_startView", m_startView);
        v("m_viewTemplates", m_viewTemplates);
    }

    // Authored fields: the name of the view shown first, and one template per view, in order.
    std::string m_startView;
    std::vector<Engine::Ref<UserInterfaceView>> m_viewTemplates;

protected:
    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void BeforeFirstFrame() override;

private:
    void CreateViews();
    void ActivateView(const std::string& viewName, const std::any& data);
    void DeactivateAllViews();
    void OnChangeUserInterface(ChangeUserInterfaceMessage message);
    MessageSystem::Listener<ChangeUserInterfaceMessage> ChangeListener();

    std::map<std::string, Engine::Ref<UserInterfaceView>> m_viewLookup;
    std::vector<Engine::Ref<UserInterfaceView>> m_viewsInCreationOrder;
    Engine::Ref<UserInterfaceView> m_activeView;
    Engine::Ref<MessageSystem::Messenger> m_messenger;
    std::shared_ptr<Interrupts> m_userInterfaceInterrupts;
};

} // namespace Kelvo::Core::UI
