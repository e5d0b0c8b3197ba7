#include "ui/UserInterfaceManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace Kelvo::Core::UI {

UserInterfaceManager::UserInterfaceManager(const UserInterfaceManager& other)
    : Engine::Component(other), m_startView(other.m_startView), m_viewTemplates(other.m_viewTemplates) {}

UserInterfaceView* UserInterfaceManager::FindView(const std::string& name) const {
    auto found = m_viewLookup.find(name);
    return found == m_viewLookup.end() ? nullptr : found->second.Get();
}

void UserInterfaceManager::OnCreate() {
    m_viewLookup.clear();
    m_userInterfaceInterrupts = std::make_shared<Interrupts>();
}

MessageSystem::Listener<ChangeUserInterfaceMessage> UserInterfaceManager::ChangeListener() {
    return MessageSystem::Listener<ChangeUserInterfaceMessage>::Bind<
        &UserInterfaceManager::OnChangeUserInterface>(this);
}

void UserInterfaceManager::OnEnabled() {
    MessageSystem::Messenger& messenger = MessageSystem::Messenger::GetOrCreate(Owner());
    m_messenger = &messenger;
    messenger.AddListener<ChangeUserInterfaceMessage>(ChangeListener());
}

void UserInterfaceManager::OnDisabled() {
    // At shutdown the messenger may already be gone.
    if (MessageSystem::Messenger* messenger = m_messenger.Get())
        messenger->RemoveListener<ChangeUserInterfaceMessage>(ChangeListener());
}

void UserInterfaceManager::BeforeFirstFrame() {
    CreateViews();
    DeactivateAllViews();
    ActivateView(m_startView, {});
}

void UserInterfaceManager::CreateViews() {
    for (const Engine::Ref<UserInterfaceView>& viewTemplate : m_viewTemplates) {
        UserInterfaceView* source = viewTemplate.Get();
        if (!source) {
            Engine::Log::Error("[UserInterfaceManager::CreateViews] A view template is missing");
            continue;
        }
        // Each name is taken once; a later template with a taken name would be unreachable.
        if (m_viewLookup.contains(source->Name())) {
            Engine::Log::Error(
                "[UserInterfaceManager::CreateViews] Two views are named '{0}'; the second is skipped",
                source->Name());
            continue;
        }
        UserInterfaceView& view = Engine::Clone(*source);
        view.SetUserInterfaceInterrupts(m_userInterfaceInterrupts);
        view.GetTransform().SetParent(&GetTransform(), true);
        m_viewLookup[view.Name()] = &view;
        m_viewsInCreationOrder.emplace_back(&view);
    }
}

void UserInterfaceManager::DeactivateAllViews() {
    for (const Engine::Ref<UserInterfaceView>& view : m_viewsInCreationOrder)
        if (UserInterfaceView* live = view.Get())
            live->Deactivate();
    m_activeView.Reset();
}

void UserInterfaceManager::ActivateView(const std::string& viewName, const std::any& data) {
    if (UserInterfaceView* active = m_activeView.Get())
        active->Deactivate();
    UserInterfaceView* view = FindView(viewName);
    if (!view) {
        Engine::Log::Error("{0}", "No view with name '" + viewName + "' available.");
        return;
    }
    m_activeView = view;
    view->Activate(data);
}

void UserInterfaceManager::OnChangeUserInterface(ChangeUserInterfaceMessage message) {
    ActivateView(message.View, message.Payload);
}

} // namespace Kelvo::Core::UI
