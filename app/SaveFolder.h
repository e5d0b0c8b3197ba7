#pragma once

#include "engine/io/PersistentData.h"
#include "engine/io/StartGuard.h"

#include <memory>
#include <string>

namespace Engine {
class Runtime;
}

// One desktop run's hold on its save folder, taken before anything in the folder is read, cleaned
// or written: the folder's lock (one game per folder) and the crash-loop guard, whose start ends
// with the first frame after the boot.
//
// For tests of the guard, KELVO_INJECT_START_CRASH=1 in the environment kills the run just before
// that first frame ends, after the saves were read: the crash the guard is there for.
class SaveFolder {
public:
    // Uses `dataDir` (--data-dir; empty: the default folder) and claims it; when held, counts
    // this start.
    explicit SaveFolder(const std::string& dataDir);
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;

    // Another running game holds the folder: this run must not touch it.
    bool InUse() const { return m_claim == Engine::FolderClaim::InUse; }
    // The one line that says so.
    std::string InUseMessage() const;
    // For a run that goes on all the same (the window shows it): every save of the run is refused.
    void KeepUntouched() const;
    // Adds the phase that tells the guard when the first frame after the boot has run.
    void WatchFirstFrame(Engine::Runtime& runtime);

private:
    Engine::FolderClaim m_claim = Engine::FolderClaim::Unavailable;
    std::unique_ptr<Engine::StartGuard> m_guard;
};
