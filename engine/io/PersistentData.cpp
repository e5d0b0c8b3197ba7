#include "engine/io/PersistentData.h"

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace Engine {
namespace {
constexpr const char* AppFolderName = "kelvo-miner";

std::filesystem::path s_override;
std::filesystem::path s_lastReported;
// The folder this process holds, with the open descriptor that carries its lock.
std::filesystem::path s_heldFolder;
int s_lockFd = -1;
FolderClaim s_lastClaim = FolderClaim::Unavailable;

std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return std::filesystem::current_path();
}

void LetGo() {
    if (s_lockFd >= 0)
        ::close(s_lockFd);
    s_lockFd = -1;
    s_heldFolder.clear();
    s_lastClaim = FolderClaim::Unavailable;
}

// The lock is on the folder itself, so it needs no file of its own and works in a folder this
// user may only read.
FolderClaim Lock(const std::filesystem::path& folder) {
#ifdef __EMSCRIPTEN__
    (void)folder;
    return FolderClaim::Held;
#else
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        Log::Error("[PersistentData] Cannot open data folder {0}: {1}", folder.string(),
                   std::strerror(errno));
        return FolderClaim::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return FolderClaim::InUse;
        Log::Error("[PersistentData] Cannot lock data folder {0}: {1}", folder.string(),
                   std::strerror(error));
        return FolderClaim::Unavailable;
    }
    s_lockFd = fd;
    return FolderClaim::Held;
#endif
}
} // namespace

void PersistentData::SetOverride(std::filesystem::path folder) {
    s_override = std::move(folder);
    LetGo();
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
    return folder;
}

std::filesystem::path PersistentData::Path(std::string_view filename) {
    return Folder() / filename;
}

FolderClaim PersistentData::Claim() {
    const std::filesystem::path folder = Folder();
    if (s_lastClaim == FolderClaim::Held && folder == s_heldFolder)
        return FolderClaim::Held;
    LetGo();
    std::error_code error;
    s_lastClaim = std::filesystem::is_directory(folder, error) ? Lock(folder) : FolderClaim::Unavailable;
    if (s_lastClaim == FolderClaim::Held) {
        s_heldFolder = folder;
        RemoveLeftoverTempsIn(folder);
    }
    return s_lastClaim;
}

FolderClaim PersistentData::LastClaim() {
    return s_lastClaim;
}

} // namespace Engine
