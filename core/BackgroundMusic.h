#pragma once

#include "engine/core/Component.h"

namespace Kelvo::Core {

// Keeps the game's music looping for as long as it is enabled: from boot, through the menus and
// every level, to the end of the run.
class BackgroundMusic final : public Engine::Component {
    ENGINE_COMPONENT(BackgroundMusic)

protected:
    void OnEnabled() override;
    void OnDisabled() override;
};

} // namespace Kelvo::Core
