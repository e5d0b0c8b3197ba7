#include "engine/services/SocialSdk.h"

#include "engine/core/Runtime.h"
#include "engine/core/Task.h"

#include <vector>

namespace Engine {

namespace {
struct SdkState {
    bool Initialized = false;
    bool FailInitialize = false;
    bool HoldCompletion = false;
    int Requests = 0;
    int Activations = 0;
    std::vector<std::function<void()>> Pending;
    TaskHandle Completion;
    const Runtime* CompletionRuntime = nullptr; // the handle names a task of this runtime only
};

SdkState& State() {
    static SdkState state;
    return state;
}

bool CompletionScheduled(const SdkState& state) {
    return Runtime::Exists() && state.CompletionRuntime == &Runtime::Current() &&
           state.Completion.IsRunning();
}

// The service answers in the frame after the request.
Task CompleteNextFrame() {
    co_await NextFrame{};
    SocialSdk::CompletePending();
}
} // namespace

bool SocialSdk::IsInitialized() {
    return State().Initialized;
}

void SocialSdk::Initialize(std::function<void()> onComplete) {
    SdkState& state = State();
    ++state.Requests;
    state.Pending.push_back(std::move(onComplete));
    if (state.HoldCompletion)
        return;
    if (!Runtime::Exists()) {
        CompletePending();
        return;
    }
    if (!CompletionScheduled(state)) {
        state.CompletionRuntime = &Runtime::Current();
        state.Completion = Runtime::Current().Tasks().Start(CompleteNextFrame(), nullptr);
    }
}

void SocialSdk::ActivateApp() {
    ++State().Activations;
}

int SocialSdk::InitializeRequestCount() {
    return State().Requests;
}
int SocialSdk::ActivationCount() {
    return State().Activations;
}
bool SocialSdk::IsInitializePending() {
    return !State().Pending.empty();
}
void SocialSdk::SetFailInitialize(bool fail) {
    State().FailInitialize = fail;
}
void SocialSdk::SetHoldCompletion(bool hold) {
    State().HoldCompletion = hold;
}

void SocialSdk::CompletePending() {
    SdkState& state = State();
    auto callbacks = std::move(state.Pending);
    state.Pending.clear();
    if (!callbacks.empty() && !state.FailInitialize)
        state.Initialized = true;
    for (auto& callback : callbacks)
        if (callback)
            callback();
}

void SocialSdk::Reset() {
    SdkState& state = State();
    if (CompletionScheduled(state))
        state.Completion.Stop();
    state = SdkState{};
}

} // namespace Engine
