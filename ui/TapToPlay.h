#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerHandlers.h"
#include "ui/ActionList.h"

namespace Kelvo::Core::UI {

// A tap area: a pointer going down on its element invokes one authored action list, the pointer
// coming up the other. It needs a graphic that catches hits (a transparent image will do).
class TapToPlay final : public Engine::Component,
                        public Engine::Ui::PressHandler,
                        public Engine::Ui::LiftHandler {
    ENGINE_COMPONENT(TapToPlay)
public:
    ActionList OnPointerDownEvent;
    ActionList OnPointerUpEvent;

    void OnPress(const Engine::Ui::PointerEvent& event) override;
    void OnLift(const Engine::Ui::PointerEvent& event) override;

    void Fields(Engine::FieldVisitor& v) override {
        v("OnPointerDownEvent", OnPointerDownEvent);
        v("OnPointerUpEvent", OnPointerUpEvent);
    }
};

} // namespace Kelvo::Core::UI
