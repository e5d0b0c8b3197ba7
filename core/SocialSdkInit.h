#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

// Makes sure the social service is initialised once per run and tells it each time the app
// becomes active: at start, and whenever the app comes back from the background. A failed
// initialisation is logged and tried again at the next resume. The first instance lives for the
// whole run; later ones remove their own scene object.
class SocialSdkInit final : public Engine::Component {
    ENGINE_COMPONENT(SocialSdkInit)
public:
    static constexpr const char* InitFailedWarning =
        "[SocialSdkInit::onInitComplete] Failed to initialize the social SDK";

    // The registered instance; null when none is registered or it was destroyed.
    static SocialSdkInit* Instance() { return s_instance.Get(); }
    // Whether an initialisation request is waiting for its answer.
    static bool InitInProgress() { return _initInProgress; }
    // Back to the state of a fresh process: no request pending (tests reset the service too).
    static void ResetClassState() { _initInProgress = false; }

protected:
    void OnEnabled() override;
    void OnDestroyed() override;
    void OnAppResumed() override;

private:
    // Reports activation when the service is ready, else asks for an initialisation.
    static void ActivateOrInit();
    static void Init();
    // Class-wide, so that the answer never reaches a destroyed instance.
    static void onInitComplete();

    static inline Engine::Ref<SocialSdkInit> s_instance;
    static inline bool _initInProgress = false;
};
