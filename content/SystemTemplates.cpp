#include "content/SystemTemplates.h"

#include "content/ContentKeys.h"
#include "content/MineTemplateParts.h"
#include "core/AdvertisementSystem.h"
#include "core/AudioMute.h"
#include "core/BackgroundMusic.h"
#include "core/MessageSystem.h"
#include "core/PoolSystem.h"
#include "core/SocialSdkInit.h"
#include "core/TimeManager.h"
#include "engine/core/Runtime.h"

#include <memory>

namespace Kelvo::Content {

void RegisterSystemTemplates(const AssetFiles& files) {
    Engine::CreateTemplate("MessageSystem").Attach<Core::MessageSystem>();
    // Hears the main menu's sound switch and keeps the choice in the settings.
    Engine::CreateTemplate("AudioMute").Attach<Core::AudioMute>();
    // The music loop, from boot to the end of the run.
    Engine::CreateTemplate("BackgroundMusic").Attach<Core::BackgroundMusic>();
    // The pooled reward pieces arrive with the mine world; until then the pool system holds none.
    Engine::CreateTemplate("PoolSystem").Attach<Core::PoolSystem>(std::make_shared<Core::PoolSystemConfig>());
    const std::filesystem::path timeFile = files.Resolve("time.json");
    auto& time = Engine::CreateTemplate("TimeManager").Attach<TimeManager>();
    const nlohmann::json timeDocument = ReadContentObject(timeFile);
    RejectUnknownKeys(timeFile, timeDocument, {"TimeManager"});
    MineParts::ReadSection(timeFile, timeDocument, "TimeManager", time);
    // The time manager has nothing to play without one.
    if (timeDocument.at("TimeManager").at("m_timeSettings").empty())
        throw Engine::ContentError(timeFile.string(), "TimeManager.m_timeSettings",
                                   "expected at least one time setting");
    Engine::CreateTemplate("AdvertisementSystem").Attach<Core::AdvertisementSystem>();
    Engine::CreateTemplate("SocialSdkInit").Attach<SocialSdkInit>();
}

} // namespace Kelvo::Content
