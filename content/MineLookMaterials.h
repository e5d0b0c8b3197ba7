#pragma once

#include <memory>

namespace Engine {
class Material;
}

namespace Kelvo::Content {

// The materials that give the mine world its colours, each shared by every block, tile or puff
// that wears it, so a level's theme recolours the world by setting each colour once. Targets and
// gems keep their own fixed colours: they mean the same in every theme.
struct MineLookMaterials {
    std::shared_ptr<Engine::Material> Earth;    // a block's sides
    std::shared_ptr<Engine::Material> Top;      // the cover of its top face (grass, sand, snow)
    std::shared_ptr<Engine::Material> Blade;    // the tufts standing on it
    std::shared_ptr<Engine::Material> OreEarth; // an ore block's sides
    std::shared_ptr<Engine::Material> OreTop;   // an ore block's bare top
    std::shared_ptr<Engine::Material> Floor;    // the level end's floor
    std::shared_ptr<Engine::Material> Water;
    std::shared_ptr<Engine::Material> Cloud;

    // Every material with its default (meadow) colour.
    static MineLookMaterials Create();
};

} // namespace Kelvo::Content
