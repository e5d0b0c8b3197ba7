#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Whole-file reads and crash-safe writes for files that must not be lost (saves, settings).
namespace Engine {

// Files larger than this are neither read nor written: no save or content file comes near it, and
// a save the game wrote must be one it reads back.
inline constexpr std::size_t ReadLimitBytes = 16 * 1024 * 1024;

// Replaces `path` with `text` so that a crash leaves either the old or the new file: writes a temp
// file "<name>.tmp-XXXXXX" in the same folder, flushes it, renames it over the old one and flushes
// the folder. The new file keeps the old one's permission bits (a new file gets 0644). On failure
// logs an error naming the path and the OS error, removes the temp file, leaves the old file as it
// was, counts the failure and returns false. A text above ReadLimitBytes is refused the same way,
// and so, without a word, is every write of a file kept untouched (KeepUntouched).
bool WriteAtomically(const std::filesystem::path& path, std::string_view text);

// How many writes failed (or were refused) in this process.
int FailedWriteCount();
// The files whose last write in this process failed or was refused: what the run did not store.
std::vector<std::filesystem::path> FilesNotStored();
void ResetFailedWriteCount();

// What ReadWhole says of a file that does not exist, and of one this user may not read.
inline constexpr std::string_view MissingFile = "missing";
inline constexpr std::string_view NoPermission = "cannot be read (permission denied)";

// The whole of a regular file, or nothing when it is missing or cannot be used. Never blocks and
// never reads without bound: FIFOs, devices, folders and files over `limit` bytes are refused
// (symbolic links are followed to what they name). When `problem` is given it receives why
// nothing was read, worded to follow the file's name: MissingFile (also for a path through a file,
// where nothing can exist), NoPermission, "is a folder", "is a FIFO", "is a device",
// "is too large (N bytes; at most M are read)", "cannot be read (<OS error>)".
std::optional<std::string> ReadWhole(const std::filesystem::path& path, std::size_t limit = ReadLimitBytes,
                                     std::string* problem = nullptr);

// Renames a file that cannot be used to "<name>.corrupt-<UTC YYYYMMDDTHHMMSS>" beside it (with a
// "-N" suffix if that name is taken) so a fresh start keeps it for inspection. Returns the new
// path, or an empty path (after logging an error) when the rename fails; a file kept untouched is
// not moved (empty path, no word).
std::filesystem::path MoveAside(const std::filesystem::path& path);
// Keeps `text` (what `path` held) under the same kind of name ("<name>.<tag>-<time>"), leaving
// `path` itself in place: for a file that is about to be written over with less than it held.
std::filesystem::path KeepCopyAside(const std::filesystem::path& path, std::string_view text,
                                    std::string_view tag = "corrupt");

// Leaves `path` (a file, or a folder with every file in it) as it is for the rest of the process:
// later writes and moves of it are refused and count as failed. For a file that could not be read
// or moved aside, or a folder another game is using; the caller says why, once.
void KeepUntouched(const std::filesystem::path& path);
// Whether anything is kept untouched in this process.
bool AnyKeptUntouched();
// Ends KeepUntouched of `path` (when a store reads its file anew, or the data folder changes).
void ReleaseUntouched(const std::filesystem::path& path);

// Removes the temp files "<name>.tmp-XXXXXX" killed saves of any file left in `folder`; returns how
// many. Only for a folder this process holds (PersistentData::Claim): another game's save under
// way looks just the same.
int RemoveLeftoverTempsIn(const std::filesystem::path& folder);

// Called after every file that WriteAtomically replaced or MoveAside moved, with its new path. The
// browser build keeps the folder in memory and copies it to the browser's storage from here.
void SetFileChangedHook(std::function<void(const std::filesystem::path&)> hook);

} // namespace Engine
