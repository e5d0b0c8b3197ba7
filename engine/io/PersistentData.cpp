#include "engine/io/PersistentData.h"

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"

#include <cstdlib>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace Engine {
namespace {
constexpr const char* AppFolderName = "kelvo-miner";

std::filesystem::path s_override;
std::filesystem::path s_lastReported;
std::filesystem::path s_lastCleared;

std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return std::filesystem::current_path();
}
} // namespace

void PersistentData::SetOverride(std::filesystem::path folder) {
    s_override = std::move(folder);
    s_lastCleared.clear(); // the next use opens the folder afresh
}

std::filesystem::path PersistentData::DefaultFolder() {
    // A relative XDG_DATA_HOME is invalid by the base-directory rules and is ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME");
        xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / AppFolderName;
    return HomeFolder() / ".local" / "share" / AppFolderName;
}

std::filesystem::path PersistentData::Folder() {
    std::filesystem::path folder = s_override.empty() ? DefaultFolder() : s_override;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error && folder != s_lastReported) {
        s_lastReported = folder;
        Log::Error("[PersistentData] Cannot create data folder {0}: {1}", folder.string(), error.message());
    }
    // Saves that a killed run left half-done are cleared when a folder is first opened.
    if (!error && folder != s_lastCleared) {
        s_lastCleared = folder;
        RemoveLeftoverTempsIn(folder);
    }
    return folder;
}

std::filesystem::path PersistentData::Path(std::string_view filename) {
    return Folder() / filename;
}

} // namespace Engine
