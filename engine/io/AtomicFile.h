#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Whole-file reads and crash-safe writes for files that must not be lost (saves, settings).
namespace Engine {

// Replaces `path` with `text` so that a crash leaves either the old or the new file: writes a temp
// file in the same folder, flushes and syncs it, renames it over the old one and syncs the folder.
// On failure logs an error naming the path and the OS error, removes the temp file, leaves the old
// file as it was and returns false.
bool WriteAtomically(const std::filesystem::path& path, std::string_view text);

// The whole file, or nothing when it is missing or cannot be read.
std::optional<std::string> ReadWhole(const std::filesystem::path& path);

// Renames a file that cannot be used to "<name>.corrupt-<UTC YYYYMMDDTHHMMSS>" beside it (with a
// "-N" suffix if that name is taken) so a fresh start keeps it for inspection. Returns the new
// path, or an empty path (after logging an error) when the rename fails.
std::filesystem::path MoveAside(const std::filesystem::path& path);

// Called after every file that WriteAtomically replaced or MoveAside moved, with its new path. The
// browser build keeps the folder in memory and copies it to the browser's storage from here.
void SetFileChangedHook(std::function<void(const std::filesystem::path&)> hook);

} // namespace Engine
