#pragma once

#include "core/Interrupts.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/FadeGroup.h"

#include <any>
#include <memory>
#include <string>

namespace Kelvo::Core::UI {

// One full-screen view of the user interface, shown and hidden only through its canvas group; a
// hidden view stays alive and enabled. Views with behaviour derive from it.
class UserInterfaceView : public Engine::Component {
    ENGINE_COMPONENT(UserInterfaceView)
public:
    UserInterfaceView() = default;
    // A copy gets its own interrupt stack until its manager hands it the shared one.
    UserInterfaceView(const UserInterfaceView& other);

    // The view's name, its key in the view manager.
    const std::string& Name() const { return m_name; }

    // The interrupt stack shared by all views of one manager.
    const std::shared_ptr<Interrupts>& UserInterfaceInterrupts() const { return m_userInterfaceInterrupts; }
    void SetUserInterfaceInterrupts(std::shared_ptr<Interrupts> interrupts) {
        m_userInterfaceInterrupts = std::move(interrupts);
    }

    // Shows the view (opaque, interactable, catching pointer hits), then lets it react to `data`
    // (empty, or a payload such as the end-screen parameters).
    void Activate(const std::any& data);
    // Hides the view (transparent, inert, letting pointer hits through).
    virtual void Deactivate();

    void Fields(Engine::FieldVisitor& v) override {
        v("m_name", m_name);
        v("m_canvasGroup", m_canvasGroup);
    }

    // Authored fields: the name, and the group that shows and hides the view (the group on the
    // view's own object when left empty).
    std::string m_name;
    Engine::Ref<Engine::Ui::FadeGroup> m_canvasGroup;

protected:
    void OnCreate() override;
    virtual void ActivateInternal(const std::any& data);
    virtual void DeactivateInternal();

private:
    void Show(bool shown);

    std::shared_ptr<Interrupts> m_userInterfaceInterrupts = std::make_shared<Interrupts>();
};

} // namespace Kelvo::Core::UI
