#pragma once

#include <functional>

namespace Engine {

// Local stand-in for the social service. Initialising completes one frame later (at once when
// no runtime is running), as a real service answers asynchronously; tests can make it fail or
// hold completion back until they release it.
class SocialSdk {
public:
    static bool IsInitialized();
    // Asks to initialise; `onComplete` is called when the attempt has finished, after which
    // IsInitialized tells whether it worked. A request while one is pending is queued behind it.
    static void Initialize(std::function<void()> onComplete);
    // Reports that the app became active.
    static void ActivateApp();

    // For tests and tools.
    static int InitializeRequestCount();
    static int ActivationCount();
    static bool IsInitializePending();
    // The next attempts fail (IsInitialized stays false) while set.
    static void SetFailInitialize(bool fail);
    // While held, attempts complete only when CompletePending is called.
    static void SetHoldCompletion(bool hold);
    // Completes every pending attempt now.
    static void CompletePending();
    // Back to the state of a fresh process.
    static void Reset();
};

} // namespace Engine
