#include "engine/physics/BulletMemory.h"

#include "engine/core/FreeLists.h"

#include <LinearMath/btAlignedAllocator.h>
#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KELVO_BULLET_PLAIN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVO_BULLET_PLAIN_HEAP 1
#endif
#endif

namespace Engine {

namespace {
// Each block starts with a header that names its size class; Bullet sees the memory after it.
constexpr std::size_t Header = alignof(std::max_align_t) > 16 ? alignof(std::max_align_t) : 16;
// Blocks up to 2 KiB are kept, in classes of 32 bytes; larger ones go back to the heap.
constinit FreeLists s_blocks{32, 64};
constexpr std::size_t Unpooled = FreeLists::MaxClasses;
// Larger blocks taken from the heap (Bullet's lists of contacts, pairs and manifolds).
constinit std::size_t s_unpooledTakes = 0;

// Unused where Bullet stays on the plain heap (AddressSanitizer builds).

[[maybe_unused]] void* Allocate(std::size_t size) {
    std::size_t sizeClass = s_blocks.ClassOf(size + Header);
    void* block = nullptr;
    if (sizeClass < s_blocks.Classes()) {
        block = s_blocks.Take(sizeClass);
    } else {
        block = ::operator new(Header + size);
        sizeClass = Unpooled;
        ++s_unpooledTakes;
    }
    *static_cast<std::size_t*>(block) = sizeClass;
    return static_cast<std::byte*>(block) + Header;
}

[[maybe_unused]] void Free(void* memory) {
    if (!memory)
        return;
    void* block = static_cast<std::byte*>(memory) - Header;
    std::size_t sizeClass = *static_cast<std::size_t*>(block);
    if (sizeClass == Unpooled)
        ::operator delete(block);
    else
        s_blocks.Give(block, sizeClass);
}
} // namespace

void UseBulletFreeLists() {
#ifndef KELVO_BULLET_PLAIN_HEAP
    static const bool installed = [] {
        btAlignedAllocSetCustom(Allocate, Free);
        return true;
    }();
    (void)installed;
#endif
}

void HandBackBulletFreeLists() {
    s_blocks.Release();
}

bool BulletUsesFreeLists() {
#ifdef KELVO_BULLET_PLAIN_HEAP
    return false;
#else
    return true;
#endif
}

std::size_t BulletHeapTakes() {
    return s_blocks.HeapTakes() + s_unpooledTakes;
}

std::size_t KeptBulletBlocks() {
    std::size_t kept = 0;
    for (std::size_t sizeClass = 0; sizeClass < s_blocks.Classes(); ++sizeClass)
        kept += s_blocks.Kept(sizeClass);
    return kept;
}

} // namespace Engine
