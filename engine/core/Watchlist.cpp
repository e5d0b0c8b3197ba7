#include "engine/core/Watchlist.h"

#include <algorithm>
#include <string>

namespace Engine {

namespace {

struct Listed {
    std::string Kind;
    std::vector<Ref<SceneObject>> Objects;
};

// A handful of kinds: a flat list beats a map.
std::vector<Listed>& Lists() {
    static std::vector<Listed> lists;
    return lists;
}

std::vector<Ref<SceneObject>>& ListOf(std::string_view kind) {
    std::vector<Listed>& lists = Lists();
    auto found =
        std::find_if(lists.begin(), lists.end(), [&](const Listed& list) { return list.Kind == kind; });
    if (found != lists.end())
        return found->Objects;
    return lists.emplace_back(Listed{std::string(kind), {}}).Objects;
}

} // namespace

void Watchlist::Add(std::string_view kind, SceneObject& object) {
    ListOf(kind).emplace_back(&object);
}

void Watchlist::Remove(std::string_view kind, const SceneObject& object) {
    std::vector<Ref<SceneObject>>& list = ListOf(kind);
    std::erase_if(list, [&](const Ref<SceneObject>& listed) { return !listed || listed.Get() == &object; });
}

const std::vector<Ref<SceneObject>>& Watchlist::Of(std::string_view kind) {
    return ListOf(kind);
}

} // namespace Engine
