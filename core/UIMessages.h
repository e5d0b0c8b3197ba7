#pragma once

#include <any>
#include <string>
#include <vector>

// Messages to the user interface.
namespace Kelvo::Core::UI {

// Shows the view named `View`, handing it `Payload` (empty, or the end-screen parameters).
struct ChangeUserInterfaceMessage {
    std::string View;
    std::any Payload;
};

// The marks of the in-game progress display, as fractions of the run.
struct GameplayProgressionTargetsInitializeMessage {
    std::vector<float> Targets;
};

// The run's progress as a fraction in [0, 1].
struct GameplayProgressionUpdateMessage {
    float ProgressionNormalized = 0;
};

} // namespace Kelvo::Core::UI
