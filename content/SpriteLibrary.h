#pragma once

#include "engine/ui/Sprite.h"

#include <memory>
#include <string>
#include <string_view>

namespace Kelvo::Content {

// The sprites the game has built in, by the names content files use ("coin", "star", ...). Each
// name gives the same shared sprite every time.
std::shared_ptr<Engine::Ui::Sprite> BuiltInSprite(std::string_view name);
// Every known name, comma separated, for error messages.
std::string BuiltInSpriteNames();

} // namespace Kelvo::Content
