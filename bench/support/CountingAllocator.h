#pragma once

// Replaces the global operator new and delete with versions that count every allocation, so a
// benchmark can show how many heap allocations an operation makes. Include this header in
// exactly one source file of a benchmark program (replacement allocation functions must be
// defined once per program).

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace Bench {

inline std::atomic<std::uint64_t> g_heapAllocations{0};

// Heap allocations made since the program started.
inline std::uint64_t HeapAllocations() {
    return g_heapAllocations.load(std::memory_order_relaxed);
}

// Counts the heap allocations made while it lives.
class AllocationScope {
public:
    std::uint64_t Allocations() const { return HeapAllocations() - m_start; }

private:
    std::uint64_t m_start = HeapAllocations();
};

inline void* CountedAllocate(std::size_t size) {
    g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

inline void* CountedAllocateAligned(std::size_t size, std::align_val_t alignment) {
    g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants the size to be a multiple of the alignment.
    return std::aligned_alloc(align, (size + align - 1) / align * align);
}

} // namespace Bench

void* operator new(std::size_t size) {
    if (void* memory = Bench::CountedAllocate(size))
        return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Bench::CountedAllocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Bench::CountedAllocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* memory = Bench::CountedAllocateAligned(size, alignment))
        return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return ::operator new(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Bench::CountedAllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Bench::CountedAllocateAligned(size, alignment);
}

// The compiler cannot see that these deletes only ever receive memory from the news above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(memory);
}
#pragma GCC diagnostic pop
