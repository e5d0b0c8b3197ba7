#pragma once

#include "core/CoreMessages.h"
#include "core/MessageSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Kelvo::Core {

// The game's advertising hook. Advertising is switched off in this game, so every request to
// show an ad is answered with a warning in the log and nothing else.
class AdvertisementSystem final : public Engine::Component {
    ENGINE_COMPONENT(AdvertisementSystem)
public:
    static constexpr const char* AdsDisabledWarning =
        "[AdvertisementSystem::OnTryShowAdd] Ads are disabled in Project and cannot be shown";

    void Fields(Engine::FieldVisitor& v) override { v("m_nonRewardAdInterval", m_nonRewardAdInterval); }

    // Authored ("Ad settings"): seconds between non-rewarded ads; unread while ads are off.
    float m_nonRewardAdInterval = 120.0f;
    // When the last non-rewarded ad was shown; unused while ads are off.
    float m_nonRewardAdTimestamp = 0;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void OnTryShowAdd(TryShowAdMessage message);
    void ShowNonRewardAdIfPossible() {}
    MessageSystem::Listener<TryShowAdMessage> TryShowAdListener();

    Engine::Ref<MessageSystem::Messenger> m_messenger;
};

} // namespace Kelvo::Core
