#pragma once

#include <cstddef>
#include <filesystem>
#include <sys/types.h>

// The system calls of a crash-safe save, with a switch that makes any of them fail or "crash" at
// its n-th call. The atomic writer makes every call through here, so tests can prove that a save
// interrupted at any point leaves the old file or the new one.
namespace Engine {

// The steps of a save, in the order a save makes them.
enum class FileStep { Open, Write, Flush, Rename, FolderFlush };
inline constexpr int FileStepCount = 5;
const char* FileStepName(FileStep step);

// Thrown by an injected crash: the save stops where it is, with nothing cleaned up, as when the
// process dies there. A crash during a write first writes half of what was asked.
struct SimulatedCrash {
    FileStep Step;
};

// The injected faults. Calls are counted from the last Reset(); only tests and the fuzz and
// crash harnesses arm faults, and an unarmed layer costs one comparison per call.
class FileFaults {
public:
    // The n-th call (1 = the next) of `step` fails with `error`.
    static void FailAt(FileStep step, int n, int error);
    // The n-th call of `step` throws SimulatedCrash.
    static void CrashAt(FileStep step, int n);
    // Each write call writes at most `bytes` (0: no limit), so one save makes several write calls.
    static void LimitWriteSize(std::size_t bytes);
    // Disarms every fault and restarts the counts.
    static void Reset();
    // Calls of `step` since the last Reset().
    static int Calls(FileStep step);
};

namespace FileCalls {
// mkostemp: creates and opens a unique file from a "...XXXXXX" name, returning its descriptor.
int OpenTemp(char* nameTemplate);
ssize_t Write(int fd, const void* data, std::size_t size);
int Flush(int fd);
int Rename(const char* from, const char* to);
// Syncs a folder's entries (so a rename in it survives a power cut); 0 on success.
int FlushFolder(const std::filesystem::path& folder);
} // namespace FileCalls

} // namespace Engine
