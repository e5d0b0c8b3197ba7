#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Whole-file reads and crash-safe writes for files that must not be lost (saves, settings).
namespace Engine {

// Replaces `path` with `text` so that a crash leaves either the old or the new file: writes a temp
// file "<name>.tmp-XXXXXX" in the same folder, flushes it, renames it over the old one and flushes
// the folder. On failure logs an error naming the path and the OS error, removes the temp file,
// leaves the old file as it was, counts the failure and returns false.
bool WriteAtomically(const std::filesystem::path& path, std::string_view text);

// How many writes failed in this process (a run that lost a save says so when it ends).
int FailedWriteCount();
void ResetFailedWriteCount();

// Files larger than this are not read: no save or content file comes near it.
inline constexpr std::size_t ReadLimitBytes = 16 * 1024 * 1024;

// The whole of a regular file, or nothing when it is missing or cannot be used. Never blocks and
// never reads without bound: FIFOs, devices, folders and files over `limit` bytes are refused
// (symbolic links are followed to what they name). When `problem` is given it receives why
// nothing was read; "missing" for a file that does not exist.
std::optional<std::string> ReadWhole(const std::filesystem::path& path, std::size_t limit = ReadLimitBytes,
                                     std::string* problem = nullptr);

// Renames a file that cannot be used to "<name>.corrupt-<UTC YYYYMMDDTHHMMSS>" beside it (with a
// "-N" suffix if that name is taken) so a fresh start keeps it for inspection. Returns the new
// path, or an empty path (after logging an error) when the rename fails.
std::filesystem::path MoveAside(const std::filesystem::path& path);
// Keeps `text` (what `path` held) under the same kind of name, leaving `path` itself in place:
// for a file that is about to be written over with less than it held.
std::filesystem::path KeepCopyAside(const std::filesystem::path& path, std::string_view text);

// Removes the temp files a killed save of `path` left beside it; returns how many.
int RemoveLeftoverTemps(const std::filesystem::path& path);
// Removes the temp files killed saves of any file left in `folder`; returns how many.
int RemoveLeftoverTempsIn(const std::filesystem::path& folder);

// Called after every file that WriteAtomically replaced or MoveAside moved, with its new path. The
// browser build keeps the folder in memory and copies it to the browser's storage from here.
void SetFileChangedHook(std::function<void(const std::filesystem::path&)> hook);

} // namespace Engine
