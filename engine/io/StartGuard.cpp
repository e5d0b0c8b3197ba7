#include "engine/io/StartGuard.h"

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"

#include <charconv>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace Engine {
namespace {
// Names of files that no start reads: temp files, kept copies and the marker itself.
bool IsSave(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    return name != StartGuard::MarkerName && name.find(".tmp-") == std::string::npos &&
           name.find(".corrupt-") == std::string::npos && name.find(".crash-loop-") == std::string::npos;
}

int ReadCount(const std::filesystem::path& marker) {
    std::optional<std::string> text = ReadWhole(marker, 64);
    int count = 0;
    if (text && !text->empty()) {
        const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), count);
        // A marker cut short by the crash it records still counts as one unfinished start.
        if (error != std::errc() || count < 0)
            count = 1;
    } else if (text) {
        count = 1;
    }
    return count;
}

// The marker needs no crash-safe write: losing it only lets one more start try the saves.
void WriteCount(const std::filesystem::path& marker, int count) {
    const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const std::string text = std::to_string(count) + "\n";
    [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
    ::close(fd);
}

// Copies every save in `folder` aside, then removes the originals; false (with nothing removed)
// when a copy failed. `kept` lists the copies.
bool KeepSavesAside(const std::filesystem::path& folder, std::vector<std::string>& kept) {
    std::vector<std::filesystem::path> saves;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error) && IsSave(it->path()))
            saves.push_back(it->path());
    for (const std::filesystem::path& save : saves) {
        std::optional<std::string> text = ReadWhole(save);
        const std::filesystem::path copy =
            text ? KeepCopyAside(save, *text, "crash-loop") : std::filesystem::path();
        if (copy.empty())
            return false;
        kept.push_back(copy.filename().string());
    }
    for (const std::filesystem::path& save : saves)
        std::filesystem::remove(save, error);
    return true;
}
} // namespace

StartGuard::StartGuard(const std::filesystem::path& folder) : m_marker(folder / MarkerName) {
    const int unfinished = ReadCount(m_marker);
    if (unfinished >= UnfinishedStartsBeforeFreshStart) {
        std::vector<std::string> kept;
        if (!KeepSavesAside(folder, kept)) {
            Log::Error(
                "[StartGuard] The last {0} starts ended before their first frame, and the saves in {1} "
                "could not be kept aside; starting with them as they are",
                unfinished, folder.string());
        } else if (!kept.empty()) {
            m_startedFresh = true;
            std::string names;
            for (const std::string& name : kept)
                names += (names.empty() ? "" : ", ") + name;
            Log::Error(
                "[StartGuard] The last {0} starts ended before their first frame; this one starts fresh, "
                "with the saves kept in {1} as {2}",
                unfinished, folder.string(), names);
        }
    }
    // After a fresh start the count begins anew.
    WriteCount(m_marker, m_startedFresh ? 1 : unfinished + 1);
}

StartGuard::~StartGuard() {
    FirstFrameDone();
}

void StartGuard::FirstFrameDone() {
    if (m_done)
        return;
    m_done = true;
    ::unlink(m_marker.c_str());
}

} // namespace Engine
