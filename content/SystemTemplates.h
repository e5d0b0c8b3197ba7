#pragma once

#include "content/AssetFiles.h"

namespace Kelvo::Content {

// Registers the templates of the long-lived system objects that the boot configuration names:
// "MessageSystem" (the message hub), "PoolSystem" (the object pools), "TimeManager" (time
// effects, tuned from "time.json"), "AdvertisementSystem" (the ad hook, which answers every
// request with a warning) and "SocialSdkInit" (the social service's start-up and activation
// reports). Throws Engine::ContentError on a bad time file.
void RegisterSystemTemplates(const AssetFiles& files);

} // namespace Kelvo::Content
