#include "engine/io/AtomicFile.h"

#include "engine/core/Log.h"
#include "engine/io/FileCalls.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Engine {
namespace {
constexpr std::string_view TempMarker = ".tmp-";
constexpr std::size_t TempSuffixLength = 6; // mkostemp's XXXXXX

int s_failedWrites = 0;

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

bool WriteAll(int fd, std::string_view text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t written = FileCalls::Write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

void ReportFailure(const std::filesystem::path& path, std::string_view step, int error) {
    Log::Error("[AtomicFile] Could not write {0} ({1}): {2}", path.string(), step, std::strerror(error));
}

std::function<void(const std::filesystem::path&)>& FileChangedHook() {
    static std::function<void(const std::filesystem::path&)> hook;
    return hook;
}

void ReportChanged(const std::filesystem::path& path) {
    if (FileChangedHook())
        FileChangedHook()(path);
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%S", &utc);
    return buffer;
}

std::filesystem::path FreeAsideName(const std::filesystem::path& path) {
    const std::string base = path.string() + ".corrupt-" + UtcStamp();
    std::filesystem::path target = base;
    std::error_code exists;
    for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(target, exists)); ++n)
        target = base + "-" + std::to_string(n);
    return target;
}

// Reads at most limit + 1 bytes, so a file that grows while it is read is still caught.
bool ReadUpTo(int fd, std::size_t limit, std::string& out) {
    char buffer[65536];
    while (out.size() <= limit) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        out.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}
} // namespace

bool WriteAtomically(const std::filesystem::path& path, std::string_view text) {
    std::string tempName = path.string() + std::string(TempMarker) + "XXXXXX";
    std::vector<char> temp(tempName.begin(), tempName.end());
    temp.push_back('\0');
    int fd = FileCalls::OpenTemp(temp.data());
    if (fd < 0) {
        ReportFailure(path, "create temp file", errno);
        ++s_failedWrites;
        return false;
    }
    // mkostemp makes the file private; give it the usual permissions of a user file.
    ::fchmod(fd, 0644);

    const char* failedStep = nullptr;
    if (!WriteAll(fd, text))
        failedStep = "write";
    else if (FileCalls::Flush(fd) != 0)
        failedStep = "sync";
    int error = errno;
    if (::close(fd) != 0 && !failedStep) {
        failedStep = "close";
        error = errno;
    }
    if (!failedStep && FileCalls::Rename(temp.data(), path.c_str()) != 0) {
        failedStep = "rename";
        error = errno;
    }
    if (failedStep) {
        ::unlink(temp.data());
        ReportFailure(path, failedStep, error);
        ++s_failedWrites;
        return false;
    }
    // The new contents are in place; a folder that cannot be synced only weakens crash safety.
    if (FileCalls::FlushFolder(FolderOf(path)) != 0)
        ReportFailure(path, "sync folder", errno);
    ReportChanged(path);
    return true;
}

int FailedWriteCount() {
    return s_failedWrites;
}

void ResetFailedWriteCount() {
    s_failedWrites = 0;
}

std::optional<std::string> ReadWhole(const std::filesystem::path& path, std::size_t limit,
                                     std::string* problem) {
    auto refuse = [&](std::string why) -> std::optional<std::string> {
        if (problem)
            *problem = std::move(why);
        return std::nullopt;
    };
    // O_NONBLOCK: opening a FIFO with no writer would otherwise wait forever.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return refuse(errno == ENOENT ? "missing" : std::strerror(errno));
    struct stat info {};
    std::string text;
    const char* why = nullptr;
    if (::fstat(fd, &info) != 0)
        why = "cannot be examined";
    else if (!S_ISREG(info.st_mode))
        why = S_ISDIR(info.st_mode) ? "is a folder" : "is not a regular file";
    else if (static_cast<std::uint64_t>(info.st_size) > limit || !ReadUpTo(fd, limit, text))
        why = static_cast<std::uint64_t>(info.st_size) > limit ? "is too large" : "cannot be read";
    else if (text.size() > limit)
        why = "is too large";
    ::close(fd);
    if (why)
        return refuse(why);
    return text;
}

std::filesystem::path MoveAside(const std::filesystem::path& path) {
    const std::filesystem::path target = FreeAsideName(path);
    if (::rename(path.c_str(), target.c_str()) != 0) {
        Log::Error("[AtomicFile] Could not move {0} aside: {1}", path.string(), std::strerror(errno));
        return {};
    }
    ReportChanged(target);
    return target;
}

std::filesystem::path KeepCopyAside(const std::filesystem::path& path, std::string_view text) {
    const std::filesystem::path target = FreeAsideName(path);
    return WriteAtomically(target, text) ? target : std::filesystem::path();
}

namespace {
// Removes the regular files in `folder` named "<prefix>.tmp-XXXXXX" (any prefix when empty).
int RemoveTemps(const std::filesystem::path& folder, const std::string& prefix) {
    std::error_code error;
    std::vector<std::filesystem::path> leftovers;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::size_t marker = name.rfind(TempMarker);
        const bool named = marker != std::string::npos && marker > 0 &&
                           name.size() == marker + TempMarker.size() + TempSuffixLength &&
                           (prefix.empty() || name.compare(0, marker, prefix) == 0);
        if (named && prefix.size() <= marker && it->is_regular_file(error))
            leftovers.push_back(it->path());
    }
    int removed = 0;
    for (const auto& leftover : leftovers)
        removed += std::filesystem::remove(leftover, error) ? 1 : 0;
    return removed;
}
} // namespace

int RemoveLeftoverTemps(const std::filesystem::path& path) {
    return RemoveTemps(FolderOf(path), path.filename().string());
}

int RemoveLeftoverTempsIn(const std::filesystem::path& folder) {
    return RemoveTemps(folder, "");
}

void SetFileChangedHook(std::function<void(const std::filesystem::path&)> hook) {
    FileChangedHook() = std::move(hook);
}

} // namespace Engine
