#pragma once

// What every fuzz target shares: a scratch folder in memory, the input written there as a file
// under the name a reader expects, the shipped assets, and a quiet log.
#include "engine/core/Log.h"
#include "engine/io/PersistentData.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace KelvoFuzz {

// A folder of this process, in memory when the machine has /dev/shm (saves sync their files).
inline const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        std::filesystem::path own = base / ("kelvo-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(own);
        return own;
    }();
    return folder;
}

inline std::filesystem::path WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::filesystem::path path = ScratchFolder() / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

inline std::filesystem::path ShippedAssets() {
    return KELVO_SOURCE_ASSETS;
}

// Errors are the expected answer to most inputs; printing them would only slow the run.
inline void QuietLog() {
    Engine::Log::SetLevel(Engine::LogLevel::Off);
    Engine::Log::SetStderrEnabled(false);
}

// For the save readers: the data folder is the scratch folder, emptied before each input.
inline void FreshSaveFolder() {
    static const bool ready = [] {
        QuietLog();
        Engine::PersistentData::SetOverride(ScratchFolder());
        return true;
    }();
    (void)ready;
    std::filesystem::remove_all(ScratchFolder());
    std::filesystem::create_directories(ScratchFolder());
}

} // namespace KelvoFuzz
