// The settings store reading any file: never crashes, and what it keeps it writes back readably.
#include "FuzzInput.h"
#include "engine/io/Settings.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KelvoFuzz::FreshSaveFolder();
    KelvoFuzz::WriteInput(Engine::Settings::FileName, data, size);
    Engine::Settings::Reload();
    const std::int32_t level = Engine::Settings::GetInt("LEVEL", -7);
    Engine::Settings::GetFloat("volume");
    Engine::Settings::GetString("name");
    Engine::Settings::SetInt("LEVEL", level);
    Engine::Settings::Reload();
    // A value the store accepted survives its own save.
    if (Engine::Settings::GetInt("LEVEL", -7) != level)
        std::abort();
    return 0;
}
