#pragma once

// Internal to engine/physics: where Bullet takes its heap memory from.

namespace Engine {

// Makes Bullet take its memory from size-classed free lists: a block Bullet frees is kept for
// its next request of that size, so bodies leaving and joining the world during play (pooled
// debris) do not touch the heap once the lists are warm. Runs once, before main, ahead of any
// Bullet object; builds with AddressSanitizer keep Bullet on the plain heap so it can check it.
void UseBulletFreeLists();

} // namespace Engine
