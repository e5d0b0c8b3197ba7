#include "engine/io/AtomicFile.h"

#include "engine/core/Log.h"
#include "engine/io/FileCalls.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fmt/format.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Engine {
namespace {
constexpr std::string_view TempMarker = ".tmp-";
constexpr std::size_t TempSuffixLength = 6; // mkostemp's XXXXXX

int s_failedWrites = 0;
// Whether the last write of each file written in this process failed.
std::map<std::filesystem::path, bool> s_lastWriteFailed;
std::set<std::filesystem::path> s_untouched;

bool IsUntouched(const std::filesystem::path& path) {
    return !s_untouched.empty() && (s_untouched.contains(path) || s_untouched.contains(path.parent_path()));
}

bool Failed(const std::filesystem::path& path) {
    ++s_failedWrites;
    s_lastWriteFailed[path] = true;
    return false;
}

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

std::filesystem::path FreeAsideName(const std::filesystem::path& path, std::string_view tag) {
    const std::string base = path.string() + "." + std::string(tag) + "-" + UtcStamp();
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

// The permission bits a new version of `path` gets: the old file's, else those of a user file.
mode_t ModeFor(const std::filesystem::path& path) {
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        return old.st_mode & 07777;
    return 0644;
}
} // namespace

bool WriteAtomically(const std::filesystem::path& path, std::string_view text) {
    if (IsUntouched(path))
        return Failed(path);
    if (text.size() > ReadLimitBytes) {
        Log::Error(
            "[AtomicFile] Could not write {0}: {1} bytes is more than the {2} a file may hold to be read "
            "back",
            path.string(), text.size(), ReadLimitBytes);
        return Failed(path);
    }
    std::string tempName = path.string() + std::string(TempMarker) + "XXXXXX";
    std::vector<char> temp(tempName.begin(), tempName.end());
    temp.push_back('\0');
    int fd = FileCalls::OpenTemp(temp.data());
    if (fd < 0) {
        ReportFailure(path, "create temp file", errno);
        return Failed(path);
    }
    // mkostemp makes the file private; give it the bits the file had, or those of a user file.
    ::fchmod(fd, ModeFor(path));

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
        return Failed(path);
    }
    s_lastWriteFailed[path] = false;
    // The new contents are in place; a folder that cannot be synced only weakens crash safety.
    if (FileCalls::FlushFolder(FolderOf(path)) != 0)
        ReportFailure(path, "sync folder", errno);
    ReportChanged(path);
    return true;
}

int FailedWriteCount() {
    return s_failedWrites;
}

std::vector<std::filesystem::path> FilesNotStored() {
    std::vector<std::filesystem::path> files;
    for (const auto& [path, failed] : s_lastWriteFailed)
        if (failed)
            files.push_back(path);
    return files;
}

void ResetFailedWriteCount() {
    s_failedWrites = 0;
    s_lastWriteFailed.clear();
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
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return refuse(std::string(MissingFile));
        if (errno == EACCES || errno == EPERM)
            return refuse(std::string(NoPermission));
        return refuse(fmt::format("cannot be read ({0})", std::strerror(errno)));
    }
    struct stat info {};
    std::string text;
    std::string why;
    const auto tooLarge = [limit](std::uint64_t size) {
        return fmt::format("is too large ({0} bytes; at most {1} are read)", size, limit);
    };
    if (::fstat(fd, &info) != 0)
        why = fmt::format("cannot be examined ({0})", std::strerror(errno));
    else if (S_ISDIR(info.st_mode))
        why = "is a folder";
    else if (S_ISFIFO(info.st_mode))
        why = "is a FIFO";
    else if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        why = "is a device";
    else if (!S_ISREG(info.st_mode))
        why = "is not a regular file";
    else if (static_cast<std::uint64_t>(info.st_size) > limit)
        why = tooLarge(static_cast<std::uint64_t>(info.st_size));
    else if (!ReadUpTo(fd, limit, text))
        why = fmt::format("cannot be read ({0})", std::strerror(errno));
    else if (text.size() > limit)
        why = tooLarge(text.size());
    ::close(fd);
    if (!why.empty())
        return refuse(std::move(why));
    return text;
}

std::filesystem::path MoveAside(const std::filesystem::path& path) {
    if (IsUntouched(path))
        return {};
    const std::filesystem::path target = FreeAsideName(path, "corrupt");
    if (FileCalls::Rename(path.c_str(), target.c_str()) != 0) {
        Log::Error("[AtomicFile] Could not move {0} aside: {1}", path.string(), std::strerror(errno));
        return {};
    }
    ReportChanged(target);
    return target;
}

std::filesystem::path KeepCopyAside(const std::filesystem::path& path, std::string_view text,
                                    std::string_view tag) {
    const std::filesystem::path target = FreeAsideName(path, tag);
    if (WriteAtomically(target, text))
        return target;
    // The caller answers for `path`; the copy was never progress of its own.
    s_lastWriteFailed.erase(target);
    return {};
}

void KeepUntouched(const std::filesystem::path& path) {
    s_untouched.insert(path);
}

bool AnyKeptUntouched() {
    return !s_untouched.empty();
}

void ReleaseUntouched(const std::filesystem::path& path) {
    s_untouched.erase(path);
}

int RemoveLeftoverTempsIn(const std::filesystem::path& folder) {
    std::error_code error;
    std::vector<std::filesystem::path> leftovers;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::size_t marker = name.rfind(TempMarker);
        const bool named = marker != std::string::npos && marker > 0 &&
                           name.size() == marker + TempMarker.size() + TempSuffixLength;
        if (named && it->is_regular_file(error))
            leftovers.push_back(it->path());
    }
    int removed = 0;
    for (const auto& leftover : leftovers)
        removed += std::filesystem::remove(leftover, error) ? 1 : 0;
    return removed;
}

void SetFileChangedHook(std::function<void(const std::filesystem::path&)> hook) {
    FileChangedHook() = std::move(hook);
}

} // namespace Engine
