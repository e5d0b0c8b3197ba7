#pragma once

#include <filesystem>
#include <string_view>

namespace Engine {

// The app's persistent data folder: the `--data-dir` override when one is set, else
// $XDG_DATA_HOME/kelvo-miner, else ~/.local/share/kelvo-miner.
class PersistentData {
public:
    // Sets the folder used from now on (the `--data-dir` flag, or a test's temp folder); an empty
    // path returns to the default. The next use opens the folder as a new run would.
    static void SetOverride(std::filesystem::path folder);
    // The folder in use, created on demand. A folder that cannot be created is reported once per
    // path and still returned, so the writes into it fail and report too. The first time a folder
    // is used, the temp files of saves that a killed run left in it are removed.
    static std::filesystem::path Folder();
    // The path of a file in the folder.
    static std::filesystem::path Path(std::string_view filename);
    // The folder the environment names, ignoring the override.
    static std::filesystem::path DefaultFolder();
};

} // namespace Engine
