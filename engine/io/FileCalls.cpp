#include "engine/io/FileCalls.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace Engine {
namespace {
enum class FaultKind { None, Fail, Crash };

struct Fault {
    FaultKind Kind = FaultKind::None;
    int AtCall = 0;
    int Error = 0;
};

struct Faults {
    bool Armed = false;
    std::array<int, FileStepCount> Calls{};
    std::array<Fault, FileStepCount> Planned{};
    std::size_t WriteLimit = 0;
};

Faults s_faults;

// Counts the call and applies a fault planned for it: true when the call must fail (errno set).
// A planned crash throws.
bool Injected(FileStep step) {
    const auto index = static_cast<std::size_t>(step);
    const int call = ++s_faults.Calls[index];
    if (!s_faults.Armed)
        return false;
    const Fault& fault = s_faults.Planned[index];
    if (fault.Kind == FaultKind::None || fault.AtCall != call)
        return false;
    if (fault.Kind == FaultKind::Crash)
        throw SimulatedCrash{step};
    errno = fault.Error;
    return true;
}

void Plan(FileStep step, Fault fault) {
    s_faults.Planned[static_cast<std::size_t>(step)] = fault;
    s_faults.Armed = true;
}
} // namespace

const char* FileStepName(FileStep step) {
    switch (step) {
    case FileStep::Open:
        return "open";
    case FileStep::Write:
        return "write";
    case FileStep::Flush:
        return "flush";
    case FileStep::Rename:
        return "rename";
    case FileStep::FolderFlush:
        return "folder flush";
    }
    return "?";
}

void FileFaults::FailAt(FileStep step, int n, int error) {
    Plan(step, {FaultKind::Fail, s_faults.Calls[static_cast<std::size_t>(step)] + n, error});
}

void FileFaults::CrashAt(FileStep step, int n) {
    Plan(step, {FaultKind::Crash, s_faults.Calls[static_cast<std::size_t>(step)] + n, 0});
}

void FileFaults::LimitWriteSize(std::size_t bytes) {
    s_faults.WriteLimit = bytes;
    s_faults.Armed = true;
}

void FileFaults::Reset() {
    s_faults = Faults{};
}

int FileFaults::Calls(FileStep step) {
    return s_faults.Calls[static_cast<std::size_t>(step)];
}

namespace FileCalls {
int OpenTemp(char* nameTemplate) {
    if (Injected(FileStep::Open))
        return -1;
    return ::mkostemp(nameTemplate, O_CLOEXEC);
}

ssize_t Write(int fd, const void* data, std::size_t size) {
    if (s_faults.WriteLimit > 0 && size > s_faults.WriteLimit)
        size = s_faults.WriteLimit;
    try {
        if (Injected(FileStep::Write))
            return -1;
    } catch (const SimulatedCrash&) {
        // A process that dies inside write() may leave part of the data in the file.
        [[maybe_unused]] ssize_t partial = ::write(fd, data, size / 2);
        throw;
    }
    return ::write(fd, data, size);
}

int Flush(int fd) {
    if (Injected(FileStep::Flush))
        return -1;
    return ::fsync(fd);
}

int Rename(const char* from, const char* to) {
    if (Injected(FileStep::Rename))
        return -1;
    return ::rename(from, to);
}

int FlushFolder(const std::filesystem::path& folder) {
    if (Injected(FileStep::FolderFlush))
        return -1;
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int result = ::fsync(fd);
    int savedErrno = errno;
    ::close(fd);
    errno = savedErrno;
    return result;
}
} // namespace FileCalls

} // namespace Engine
