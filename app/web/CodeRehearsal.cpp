#include "app/web/CodeRehearsal.h"

#include "app/AutoplaySession.h"
#include "content/Content.h"
#include "content/ContentError.h"
#include "core/GameSounds.h"
#include "core/SocialSdkInit.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/io/PersistentData.h"
#include "engine/io/Settings.h"
#include "engine/services/SocialSdk.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <system_error>

namespace {

// Enough for the first level to reach its end screen (it takes about 1,330); a bound, not a goal.
constexpr std::int64_t MostFrames = 4000;

// Swallows the level lines the rehearsal's autoplay writes.
class Discard final : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
};

} // namespace

void RehearseFirstLevel(const Kelvo::Content::AssetFiles& content, const std::filesystem::path& folder) {
    Discard discard;
    std::ostream silent(&discard);
    Engine::PersistentData::SetOverride(folder);
    Engine::PersistentData::Claim();
    Engine::Settings::Forget();
    Engine::Log::SetStderrEnabled(false);
    {
        Engine::RuntimeOptions options;
        options.FrameClock = std::make_unique<Engine::ManualClock>();
        Engine::Runtime runtime(std::move(options));
        runtime.AddSystem(std::make_unique<Engine::InputSystem>());
        Engine::Random::Seed(Engine::Random::DefaultSeed);
        try {
            Kelvo::Content::Install(runtime, content);
            AutoplaySession session(runtime, true, 1, silent);
            Kelvo::Content::StartBoot(runtime);
            for (std::int64_t frame = 0; frame < MostFrames && !runtime.QuitRequested(); ++frame)
                runtime.Step();
        } catch (const Engine::ContentError&) {
            // The game's own start reports it.
        }
        runtime.Shutdown();
    }
    Engine::Log::SetStderrEnabled(true);
    // What lives past a runtime goes back to a fresh page's state.
    Engine::Settings::Forget();
    Engine::SocialSdk::Reset();
    SocialSdkInit::ResetClassState();
    Kelvo::GameSounds::ResetGaps();
    Engine::Random::Seed(Engine::Random::DefaultSeed);
    Engine::PersistentData::SetOverride({});
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
