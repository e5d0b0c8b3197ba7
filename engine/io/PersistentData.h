#pragma once

#include <filesystem>
#include <string_view>

namespace Engine {

// Whether this process may use the data folder.
enum class FolderClaim {
    Held,        // it has the folder to itself for the rest of the run
    InUse,       // another running game holds it
    Unavailable, // it cannot be created or opened (already reported); saves into it fail and say so
};

// The app's persistent data folder: the `--data-dir` override when one is set, else
// $XDG_DATA_HOME/kelvo-miner, else ~/.local/share/kelvo-miner.
class PersistentData {
public:
    // Sets the folder used from now on (the `--data-dir` flag, or a test's temp folder); an empty
    // path returns to the default. A claim on the previous folder is let go.
    static void SetOverride(std::filesystem::path folder);
    // The folder in use, created on demand. A folder that cannot be created is reported once per
    // path and still returned, so the writes into it fail and report too.
    static std::filesystem::path Folder();
    // The path of a file in the folder.
    static std::filesystem::path Path(std::string_view filename);
    // The folder the environment names, ignoring the override.
    static std::filesystem::path DefaultFolder();

    // One game per folder: takes an advisory lock on the folder, held until the override changes
    // or the process ends (the system lets go of it however the process ends), and only then
    // removes the temp files that killed saves left in it, since those of a running game are
    // still being written. Asking again for a folder already held answers Held at once. The
    // browser's folder belongs to its page alone and is held without a lock.
    static FolderClaim Claim();
    // The answer of the last Claim() for the folder in use (Unavailable before any).
    static FolderClaim LastClaim();
};

} // namespace Engine
