#pragma once

// Counts heap allocations of the whole program. Include this header in exactly one source file
// of a benchmark program: it replaces the global allocation functions. With recording on
// (AllocationStacks.h), each allocation's call stack is kept too.

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include "support/AllocationStacks.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace KelvoBench {
inline std::atomic<long long> g_allocations{0};

inline long long Allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}
} // namespace KelvoBench

void* operator new(std::size_t size) {
    KelvoBench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    KelvoBench::g_allocationStacks.Record();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    KelvoBench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    KelvoBench::g_allocationStacks.Record();
    std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
