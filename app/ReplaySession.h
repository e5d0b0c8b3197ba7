#pragma once

#include "content/AssetFiles.h"
#include "replay/Player.h"
#include "replay/Recorder.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace Engine {
class Clock;
class Runtime;
} // namespace Engine

// What --record and --replay add to a run of `miner` (and ?record and ?replay to the page's). A replay plays
// in a data folder of its own
// (--data-dir when given, which must hold no saves, else a temporary one removed afterwards) from
// the saves, seed and screen it recorded, so the player's own saves are never touched. The calls
// follow the run's order: Open, Clock, the two input phases, PrepareSaves, Begin, Finish.
class ReplaySession {
public:
    struct Flags {
        std::filesystem::path Record;
        std::filesystem::path Replay;
        bool Anyway = false;               // play a replay of other content or format, with a warning
        std::string DataDir;               // --data-dir
        std::optional<std::uint32_t> Seed; // --seed of a recorded run
    };

    // Messages (one line each) go to `messages`.
    ReplaySession(Flags flags, std::ostream& messages) : m_flags(std::move(flags)), m_messages(messages) {}
    ~ReplaySession();
    ReplaySession(const ReplaySession&) = delete;
    ReplaySession& operator=(const ReplaySession&) = delete;

    // Reads and checks the replay against the content in use; false after printing the one reason
    // it cannot be played.
    bool Open(const Kelvo::Content::AssetFiles& content);
    bool Replaying() const { return m_player != nullptr; }
    const Kelvo::Replay::Header* Recorded() const { return m_player ? &m_player->GetHeader() : nullptr; }

    // The clock to build the runtime with: the replay's, else `live`; recorded when recording.
    std::unique_ptr<Engine::Clock> Clock(std::unique_ptr<Engine::Clock> live, bool paced);
    // Call just before and just after adding the input phase.
    void BeforeInputPhase(Engine::Runtime& runtime);
    void AfterInputPhase(Engine::Runtime& runtime);
    // Once the data folder is chosen and before the content is installed: a replay moves to its own
    // folder, writes its start state there and seeds the random source; a recording reads the start
    // state. False after printing why.
    bool PrepareSaves();
    // Just before the boot: the replay's screen, the recording's first write. False after printing why.
    bool Begin(Engine::Runtime& runtime);
    // After the run: the recording's last write. False after printing why.
    bool Finish();
    // Writes the recording so far now (the page does when it is hidden, or asked for the file).
    void KeepRecording() {
        if (m_recorder)
            m_recorder->Write();
    }
    // Failed writes of the replay file, which are not the game's saves.
    int FailedWrites() const { return m_recorder ? m_recorder->FailedWrites() : 0; }
    // Whether `file` is the replay file being written.
    bool IsRecordFile(const std::filesystem::path& file) const {
        return m_recorder && file == m_recorder->File();
    }

private:
    bool PrepareReplayFolder();

    Flags m_flags;
    std::ostream& m_messages;
    std::string m_contentDigest;
    std::unique_ptr<Kelvo::Replay::Player> m_player;
    std::unique_ptr<Kelvo::Replay::Recorder> m_recorder;
    Kelvo::Replay::StartState m_start;
    std::filesystem::path m_temporaryFolder; // removed at the end
};
