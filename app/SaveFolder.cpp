#include "SaveFolder.h"

#include "content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/io/AtomicFile.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {
// Tells the guard once a whole frame has run with the boot sequence finished: the content scenes
// are live, the saves were read and the game was prepared.
class FirstFrameWatch final : public Engine::RuntimeSystem {
public:
    FirstFrameWatch(Engine::Runtime& runtime, Engine::StartGuard& guard)
        : m_runtime(runtime), m_guard(guard) {}

    void BeginFrame() override { m_bootFinished = !m_done && Kelvo::Content::BootFinished(m_runtime); }

    void EndOfFrame() override {
        if (m_done || !m_bootFinished)
            return;
        m_done = true;
        // Dies at once, as a crash would, leaving no core file behind.
        if (const char* crash = std::getenv("KELVO_INJECT_START_CRASH");
            crash && std::strcmp(crash, "1") == 0)
            std::raise(SIGKILL);
        m_guard.FirstFrameDone();
    }

private:
    Engine::Runtime& m_runtime;
    Engine::StartGuard& m_guard;
    bool m_bootFinished = false;
    bool m_done = false;
};
} // namespace

SaveFolder::SaveFolder(const std::string& dataDir) {
    if (!dataDir.empty())
        Engine::PersistentData::SetOverride(dataDir);
    m_claim = Engine::PersistentData::Claim();
    if (m_claim == Engine::FolderClaim::Held)
        m_guard = std::make_unique<Engine::StartGuard>(Engine::PersistentData::Folder());
}

std::string SaveFolder::InUseMessage() const {
    return "another game is using the save folder " + Engine::PersistentData::Folder().string() +
           "; close it first, or give this one its own --data-dir";
}

void SaveFolder::KeepUntouched() const {
    Engine::KeepUntouched(Engine::PersistentData::Folder());
}

void SaveFolder::WatchFirstFrame(Engine::Runtime& runtime) {
    if (m_guard)
        runtime.AddSystem(std::make_unique<FirstFrameWatch>(runtime, *m_guard));
}
