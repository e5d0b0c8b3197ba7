#include "engine/io/AtomicFile.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Engine {
namespace {
std::filesystem::path FolderOf(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

bool WriteAll(int fd, std::string_view text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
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

bool SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool synced = ::fsync(fd) == 0;
    int savedErrno = errno;
    ::close(fd);
    errno = savedErrno;
    return synced;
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
} // namespace

bool WriteAtomically(const std::filesystem::path& path, std::string_view text) {
    std::string tempName = path.string() + ".tmp-XXXXXX";
    std::vector<char> temp(tempName.begin(), tempName.end());
    temp.push_back('\0');
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        ReportFailure(path, "create temp file", errno);
        return false;
    }
    // mkostemp makes the file private; give it the usual permissions of a user file.
    ::fchmod(fd, 0644);

    const char* failedStep = nullptr;
    if (!WriteAll(fd, text))
        failedStep = "write";
    else if (::fsync(fd) != 0)
        failedStep = "sync";
    int error = errno;
    if (::close(fd) != 0 && !failedStep) {
        failedStep = "close";
        error = errno;
    }
    if (!failedStep && ::rename(temp.data(), path.c_str()) != 0) {
        failedStep = "rename";
        error = errno;
    }
    if (failedStep) {
        ::unlink(temp.data());
        ReportFailure(path, failedStep, error);
        return false;
    }
    // The new contents are in place; a folder that cannot be synced only weakens crash safety.
    if (!SyncFolder(FolderOf(path)))
        ReportFailure(path, "sync folder", errno);
    ReportChanged(path);
    return true;
}

std::optional<std::string> ReadWhole(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream contents;
    contents << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return std::move(contents).str();
}

std::filesystem::path MoveAside(const std::filesystem::path& path) {
    const std::string base = path.string() + ".corrupt-" + UtcStamp();
    std::filesystem::path target = base;
    std::error_code exists;
    for (int n = 1; std::filesystem::exists(target, exists); ++n)
        target = base + "-" + std::to_string(n);
    if (::rename(path.c_str(), target.c_str()) != 0) {
        Log::Error("[AtomicFile] Could not move {0} aside: {1}", path.string(), std::strerror(errno));
        return {};
    }
    ReportChanged(target);
    return target;
}

void SetFileChangedHook(std::function<void(const std::filesystem::path&)> hook) {
    FileChangedHook() = std::move(hook);
}

} // namespace Engine
