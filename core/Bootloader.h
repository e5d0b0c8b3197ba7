#pragma once

#include "core/BootloaderConfig.h"
#include "engine/core/Component.h"
#include "engine/core/Task.h"

#include <memory>

namespace Kelvo::Core {

// Starts the game from the boot scene: on creation it builds the "Systems" objects, starts
// loading the content scenes, removes its own object and sets the target frame rate.
class Bootloader final : public Engine::Component {
    ENGINE_COMPONENT(Bootloader)
public:
    Bootloader() = default;
    explicit Bootloader(std::shared_ptr<const BootloaderConfig> configuration)
        : m_configuration(std::move(configuration)) {}

    const BootloaderConfig& Configuration() const { return *m_configuration; }

protected:
    void OnCreate() override;

private:
    void LoadSystems();
    // The loading task outlives this component, so it holds the configuration itself.
    static Engine::Task LoadScenes(std::shared_ptr<const BootloaderConfig> configuration);

    std::shared_ptr<const BootloaderConfig> m_configuration = std::make_shared<BootloaderConfig>();
};

} // namespace Kelvo::Core
