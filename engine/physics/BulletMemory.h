#pragma once

// Internal to engine/physics: where Bullet takes its heap memory from.

#include <cstddef>

namespace Engine {

// Makes Bullet take its memory from size-classed free lists: a block Bullet frees is kept for
// its next request of that size, so bodies leaving and joining the world during play (pooled
// debris) do not touch the heap once the lists are warm. Runs once, before main, ahead of any
// Bullet object; builds with AddressSanitizer keep Bullet on the plain heap so it can check it.
void UseBulletFreeLists();
// Hands every block the lists keep back to the heap; the physics world does it when it ends, so
// each world starts from the same state whatever ran before it in the process.
void HandBackBulletFreeLists();
// Blocks the lists keep, of every size.
std::size_t KeptBulletBlocks();
// Whether Bullet takes its memory from the lists (not under AddressSanitizer), and how many
// blocks Bullet had to take from the heap so far: refills of the lists, and blocks too large
// for them (its growing lists).
bool BulletUsesFreeLists();
std::size_t BulletHeapTakes();

} // namespace Engine
