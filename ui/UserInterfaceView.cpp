#include "ui/UserInterfaceView.h"

#include "engine/core/SceneObject.h"

namespace Kelvo::Core::UI {

UserInterfaceView::UserInterfaceView(const UserInterfaceView& other)
    : Engine::Component(other), m_name(other.m_name), m_canvasGroup(other.m_canvasGroup) {}

void UserInterfaceView::OnCreate() {
    // A view needs a canvas group; it takes its own object's, adding one when there is none.
    if (m_canvasGroup)
        return;
    Engine::Ui::FadeGroup* own = Owner().Find<Engine::Ui::FadeGroup>();
    m_canvasGroup = own ? own : &Owner().Attach<Engine::Ui::FadeGroup>();
}

void UserInterfaceView::Activate(const std::any& data) {
    Show(true);
    ActivateInternal(data);
}

void UserInterfaceView::Deactivate() {
    Show(false);
    DeactivateInternal();
}

void UserInterfaceView::ActivateInternal(const std::any&) {}

void UserInterfaceView::DeactivateInternal() {}

void UserInterfaceView::Show(bool shown) {
    Engine::Ui::FadeGroup& group = *m_canvasGroup;
    group.SetAlpha(shown ? 1.0f : 0.0f);
    group.SetAcceptsPresses(shown);
    group.SetCatchesPointer(shown);
}

} // namespace Kelvo::Core::UI
