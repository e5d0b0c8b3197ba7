#include "engine/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>
#include <array>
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
constexpr std::size_t Granule = 32;
constexpr std::size_t Classes = 64; // blocks up to 2 KiB are kept; larger ones go back to the heap
constexpr std::size_t Unpooled = Classes;

struct FreeBlock {
    FreeBlock* Next;
};
std::array<FreeBlock*, Classes> s_free{};

std::size_t ClassOf(std::size_t size) {
    return (size + Granule - 1) / Granule;
}

void* Allocate(std::size_t size) {
    std::size_t sizeClass = ClassOf(size);
    void* block = nullptr;
    if (sizeClass < Classes && s_free[sizeClass]) {
        block = s_free[sizeClass];
        s_free[sizeClass] = s_free[sizeClass]->Next;
    } else {
        block = ::operator new(Header + (sizeClass < Classes ? sizeClass * Granule : size));
    }
    *static_cast<std::size_t*>(block) = sizeClass < Classes ? sizeClass : Unpooled;
    return static_cast<std::byte*>(block) + Header;
}

void Free(void* memory) {
    if (!memory)
        return;
    void* block = static_cast<std::byte*>(memory) - Header;
    std::size_t sizeClass = *static_cast<std::size_t*>(block);
    if (sizeClass >= Classes) {
        ::operator delete(block);
        return;
    }
    auto* node = static_cast<FreeBlock*>(block);
    node->Next = s_free[sizeClass];
    s_free[sizeClass] = node;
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

} // namespace Engine
