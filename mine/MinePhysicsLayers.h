#pragma once

// Physics layers of the mine world's objects.
namespace MinePhysicsLayers {
inline constexpr int Blocks = 8;   // mine blocks: the player lands on these and aims at them
inline constexpr int LevelEnd = 9; // the floor below the column
inline constexpr int Debris = 10;  // flying pieces of broken blocks
inline constexpr int Water = 11;
} // namespace MinePhysicsLayers
