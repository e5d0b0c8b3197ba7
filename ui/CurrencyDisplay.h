#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "progression/ProgressionSystem.h"

#include <cstdint>

namespace Kelvo::Core::UI {

// The label of the currency balance: shows it from its creation on and follows every change.
class CurrencyDisplay final : public Engine::Component {
    ENGINE_COMPONENT(CurrencyDisplay)
public:
    void Fields(Engine::FieldVisitor& v) override { v("m_text", m_text); }

    // Authored.
    Engine::Ref<Engine::Ui::Text> m_text;

protected:
    void OnCreate() override;
    void OnDestroyed() override;

private:
    void UpdateLabel(std::int32_t value);
    ProgressionSystem::Currency* m_currency = nullptr;
};

} // namespace Kelvo::Core::UI
