#include "ReplaySession.h"

#include "content/ContentDigest.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/PersistentData.h"
#include "replay/StartState.h"

#include <cstdlib>
#include <ostream>
#include <system_error>

namespace {

using Kelvo::Replay::ReplayError;

bool HoldsSaves(const std::filesystem::path& folder) {
    std::error_code error;
    for (const char* name : {"user.dat", "settings.json"})
        if (std::filesystem::exists(std::filesystem::symlink_status(folder / name, error)))
            return true;
    return false;
}

} // namespace

ReplaySession::~ReplaySession() {
    if (m_temporaryFolder.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(m_temporaryFolder, ignored);
}

bool ReplaySession::Open(const Kelvo::Content::AssetFiles& content) {
    m_contentDigest = Kelvo::Content::ContentDigest(content);
    if (!m_flags.Record.empty())
        m_recorder = std::make_unique<Kelvo::Replay::Recorder>(m_flags.Record);
    if (m_flags.Replay.empty())
        return true;
    const std::string name = m_flags.Replay.string();
    std::string problem;
    std::optional<std::string> text = Engine::ReadWhole(m_flags.Replay, Kelvo::Replay::MaxBytes, &problem);
    if (!text) {
        m_messages << "miner: cannot replay " << name << ": the file "
                   << (problem == "missing" ? "does not exist" : problem) << "\n";
        return false;
    }
    const char* anyway = " (--replay-anyway plays it regardless)";
    try {
        m_player =
            std::make_unique<Kelvo::Replay::Player>(Kelvo::Replay::ReplayReader(*text, m_flags.Anyway));
    } catch (const ReplayError& error) {
        const bool otherFormat = error.What() == ReplayError::Kind::OtherFormat;
        m_messages << "miner: cannot replay " << name << ": " << error.what() << (otherFormat ? anyway : "")
                   << "\n";
        return false;
    }
    const Kelvo::Replay::Header& header = m_player->GetHeader();
    if (header.Format != Kelvo::Replay::FormatVersion)
        m_messages << "miner: warning: " << name << " is in replay format " << header.Format
                   << "; played as format " << Kelvo::Replay::FormatVersion
                   << ", it may play out differently\n";
    if (header.ContentDigest != m_contentDigest) {
        const std::string other = "recorded with other content (digest " + header.ContentDigest +
                                  "; the content in use gives " + m_contentDigest + ")";
        if (!m_flags.Anyway) {
            m_messages << "miner: cannot replay " << name << ": it was " << other << anyway << "\n";
            return false;
        }
        m_messages << "miner: warning: " << name << " was " << other << "; it may play out differently\n";
    }
    if (header.GameVersion != KELVO_VERSION)
        m_messages << "miner: warning: " << name << " was recorded by version " << header.GameVersion
                   << " of the game, this is " << KELVO_VERSION << "; it may play out differently\n";
    return true;
}

std::unique_ptr<Engine::Clock> ReplaySession::Clock(std::unique_ptr<Engine::Clock> live, bool paced) {
    std::unique_ptr<Engine::Clock> clock = m_player ? m_player->MakeClock(paced) : std::move(live);
    return m_recorder ? m_recorder->Tap(std::move(clock)) : std::move(clock);
}

void ReplaySession::BeforeInputPhase(Engine::Runtime& runtime) {
    if (m_player)
        m_player->Attach(runtime);
}

void ReplaySession::AfterInputPhase(Engine::Runtime& runtime) {
    if (m_recorder)
        m_recorder->Attach(runtime);
}

bool ReplaySession::PrepareReplayFolder() {
    std::filesystem::path folder = m_flags.DataDir;
    if (folder.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvo-replay-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            m_messages << "miner: cannot make a data folder for the replay in "
                       << std::filesystem::temp_directory_path().string() << "\n";
            return false;
        }
        folder = m_temporaryFolder = pattern;
    } else if (HoldsSaves(folder)) {
        m_messages << "miner: " << folder.string()
                   << " holds saves already; a replay starts from the saves it recorded, in a data folder "
                      "without any\n";
        return false;
    }
    Engine::PersistentData::SetOverride(folder);
    if (!Kelvo::Replay::WriteStartState(m_player->GetHeader().Start)) {
        m_messages << "miner: cannot write the replay's saves into " << folder.string() << "\n";
        return false;
    }
    return true;
}

bool ReplaySession::PrepareSaves() {
    if (m_player) {
        if (!PrepareReplayFolder())
            return false;
        Engine::Random::Seed(m_player->GetHeader().Seed);
    }
    // A replay that is recorded again starts from the saves it just wrote.
    if (m_recorder)
        m_start = Kelvo::Replay::ReadStartState();
    return true;
}

bool ReplaySession::Begin(Engine::Runtime& runtime) {
    if (m_player)
        m_player->Begin(runtime);
    if (!m_recorder)
        return true;
    Kelvo::Replay::Header header;
    header.GameVersion = KELVO_VERSION;
    header.Seed = m_player ? m_player->GetHeader().Seed : m_flags.Seed.value_or(Engine::Random::DefaultSeed);
    header.ContentDigest = m_contentDigest;
    header.Start = m_start;
    if (m_recorder->Begin(header))
        return true;
    m_messages << "miner: cannot record into " << m_recorder->File().string()
               << "; the game does not start\n";
    return false;
}

bool ReplaySession::Finish() {
    if (!m_recorder || m_recorder->Write())
        return true;
    m_messages << "miner: the replay " << m_recorder->File().string()
               << " could not be written; this run is not recorded\n";
    return false;
}
