#include "replay/StartState.h"

#include "core/AudioMute.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/PersistentData.h"
#include "engine/io/Settings.h"
#include "game/MinerGameManager.h"
#include "progression/ProgressionSystem.h"

namespace Kelvo::Replay {

namespace {

using Kelvo::Core::ProgressionSystem;

std::optional<std::int32_t> StoredInt(const char* key) {
    if (!Engine::Settings::HasKey(key))
        return std::nullopt;
    return Engine::Settings::GetInt(key, 0);
}

} // namespace

StartState ReadStartState() {
    StartState state;
    state.Level = StoredInt(Core::MinerGameManager::LevelKey);
    state.Muted = StoredInt(Core::AudioMute::MutedKey);
    // The file itself rather than the store: reading leaves the store to the game, which loads it
    // (and deals with a damaged file) the way it always does.
    std::string fault;
    const std::optional<std::string> text =
        Engine::ReadWhole(Engine::PersistentData::Path(ProgressionSystem::_FILENAME));
    if (const auto data = text ? ProgressionSystem::Parse(*text, fault) : std::nullopt) {
        state.Currency = data->Currency;
        for (const ProgressionSystem::UpgradeData& record : data->Upgrades)
            state.Upgrades.emplace_back(record.indentifier, record.value);
    }
    return state;
}

bool WriteStartState(const StartState& state) {
    const int failedBefore = Engine::FailedWriteCount();
    Engine::Settings::Reload();
    if (state.Level)
        Engine::Settings::SetInt(Core::MinerGameManager::LevelKey, *state.Level);
    if (state.Muted)
        Engine::Settings::SetInt(Core::AudioMute::MutedKey, *state.Muted);
    ProgressionSystem::ProgressionData data;
    data.Currency = state.Currency;
    for (const auto& [identifier, level] : state.Upgrades)
        data.Upgrades.push_back({identifier, level});
    const bool written = Engine::WriteAtomically(Engine::PersistentData::Path(ProgressionSystem::_FILENAME),
                                                 ProgressionSystem::Serialize(data));
    ProgressionSystem::Forget();
    return written && Engine::FailedWriteCount() == failedBefore;
}

} // namespace Kelvo::Replay
