#include "content/SpriteLibrary.h"

#include <functional>
#include <utility>

namespace Kelvo::Content {
namespace {

using Engine::Ui::Sprite;

struct Entry {
    const char* Name;
    std::shared_ptr<Sprite> (*Make)();
};

// Shapes only: no image files ship with the game.
constexpr Entry Entries[] = {
    {"coin", [] { return Sprite::Circle(); }},          {"circle", [] { return Sprite::Circle(); }},
    {"ring", [] { return Sprite::Ring(0.22f); }},       {"star", [] { return Sprite::Star(); }},
    {"burst", [] { return Sprite::Star(8, 0.62f); }},   {"spark", [] { return Sprite::Star(4, 0.3f); }},
    {"diamond", [] { return Sprite::Diamond(); }},      {"rounded", [] { return Sprite::RoundedRect(0.3f); }},
    {"pill", [] { return Sprite::RoundedRect(1.0f); }},
};

} // namespace

std::shared_ptr<Sprite> BuiltInSprite(std::string_view name) {
    static std::shared_ptr<Sprite> made[std::size(Entries)];
    for (std::size_t i = 0; i < std::size(Entries); ++i)
        if (name == Entries[i].Name) {
            if (!made[i]) {
                made[i] = Entries[i].Make();
                made[i]->Name = Entries[i].Name;
            }
            return made[i];
        }
    return nullptr;
}

std::string BuiltInSpriteNames() {
    std::string names;
    for (const Entry& entry : Entries)
        names += (names.empty() ? "" : ", ") + std::string(entry.Name);
    return names;
}

} // namespace Kelvo::Content
