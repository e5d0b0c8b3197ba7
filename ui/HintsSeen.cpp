#include "ui/HintsSeen.h"

#include "engine/io/Settings.h"

namespace Kelvo::Core::UI {

bool HintsSeen::Seen(Hint hint) {
    return (Engine::Settings::GetInt(Key, 0) & static_cast<std::int32_t>(hint)) != 0;
}

void HintsSeen::MarkSeen(Hint hint) {
    const std::int32_t seen = Engine::Settings::GetInt(Key, 0);
    if ((seen & static_cast<std::int32_t>(hint)) == 0)
        Engine::Settings::SetInt(Key, seen | static_cast<std::int32_t>(hint));
}

} // namespace Kelvo::Core::UI
