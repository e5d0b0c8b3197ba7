#pragma once

#include <filesystem>
#include <functional>

namespace Engine::Web {

// The persistent data folder in the browser: a folder of emscripten's file system backed by the
// page's IndexedDB. Open() loads what earlier visits stored, then calls `ready`; from then on
// every file that the atomic writer replaces (or moves aside) is copied back to IndexedDB. The
// files are written with the desktop's rule (temp file, then rename) in memory, and one copy
// stores the whole folder in a single IndexedDB transaction, so a reload finds the old file or
// the new one. Without IndexedDB (a private window that refuses it) the game still starts, with
// saves that last until the page closes, and says so in the log.
class BrowserStorage {
public:
    static void Open(const std::filesystem::path& folder, std::function<void()> ready);
    // Whether the folder was loaded and is being kept.
    static bool Persistent();
};

} // namespace Engine::Web
