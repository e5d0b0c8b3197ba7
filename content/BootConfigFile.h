#pragma once

#include "core/BootloaderConfig.h"

#include <filesystem>
#include <memory>

namespace Engine {
class Runtime;
}

namespace Kelvo::Content {

// Reads the boot configuration from its JSON file, every field required. System templates are
// named and must already be registered; scene names must be registered scenes and the
// activation scene one of them. Throws Engine::ContentError naming the file and the key on
// anything it cannot use.
std::shared_ptr<Core::BootloaderConfig> ReadBootConfig(const std::filesystem::path& file,
                                                       Engine::Runtime& runtime);

} // namespace Kelvo::Content
