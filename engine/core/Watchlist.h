#pragma once

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

#include <string_view>
#include <vector>

namespace Engine {

// Objects the game keeps listed by kind ("WeakPoint", "Player") for whoever watches the screen,
// such as the autoplay bot: a component lists its object while it is live and takes it off when
// it stops being live, so a watcher reads a short list instead of walking the scene. Entries are
// weak references in the order they were listed; one that vanished unlisted reads as empty.
class Watchlist {
public:
    static void Add(std::string_view kind, SceneObject& object);
    static void Remove(std::string_view kind, const SceneObject& object);
    // The objects of that kind; empty references may remain until the next change of the list.
    static const std::vector<Ref<SceneObject>>& Of(std::string_view kind);
};

} // namespace Engine
