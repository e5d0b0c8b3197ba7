#pragma once

#include <filesystem>

namespace Engine {

// Breaks a crash loop: a start that dies before its first frame leaves a marker in the data
// folder, counting such starts in a row. After two of them the next start copies the folder's
// files aside ("<name>.crash-loop-<UTC time>"), removes the originals so that it starts fresh, and
// says so once. A start that reaches its first frame, or ends in good order before it, removes the
// marker. Use it only on a folder this process holds (PersistentData::Claim).
class StartGuard {
public:
    static constexpr const char* MarkerName = "unfinished-starts";
    // Unfinished starts in a row after which the next one starts fresh.
    static constexpr int UnfinishedStartsBeforeFreshStart = 2;

    // Counts this start in the folder's marker; after too many unfinished starts, first keeps
    // the saves aside and removes them. `startedFresh` says whether it did.
    explicit StartGuard(const std::filesystem::path& folder);
    // An orderly end: the marker goes, as after the first frame.
    ~StartGuard();
    StartGuard(const StartGuard&) = delete;
    StartGuard& operator=(const StartGuard&) = delete;

    // The first frame has run: this start is no longer unfinished.
    void FirstFrameDone();
    bool StartedFresh() const { return m_startedFresh; }

private:
    std::filesystem::path m_marker;
    bool m_done = false;
    bool m_startedFresh = false;
};

} // namespace Engine
