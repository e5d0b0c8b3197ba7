#include "core/SocialSdkInit.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/services/SocialSdk.h"

void SocialSdkInit::OnEnabled() {
    if (SocialSdkInit* registered = Instance(); registered && registered != this) {
        Engine::Destroy(Owner());
        return;
    }
    s_instance = this;
    Engine::KeepAcrossScenes(Owner());
    ActivateOrInit();
}

void SocialSdkInit::OnDestroyed() {
    if (Instance() == this)
        s_instance.Reset();
}

void SocialSdkInit::OnAppResumed() {
    // A duplicate waiting for its removal at the end of the frame stays silent.
    if (Instance() == this)
        ActivateOrInit();
}

void SocialSdkInit::ActivateOrInit() {
    if (Engine::SocialSdk::IsInitialized())
        Engine::SocialSdk::ActivateApp();
    else
        Init();
}

void SocialSdkInit::Init() {
    if (_initInProgress)
        return;
    _initInProgress = true;
    Engine::SocialSdk::Initialize(&SocialSdkInit::onInitComplete);
}

void SocialSdkInit::onInitComplete() {
    _initInProgress = false;
    if (Engine::SocialSdk::IsInitialized())
        Engine::SocialSdk::ActivateApp();
    else
        Engine::Log::Warning(InitFailedWarning);
}
