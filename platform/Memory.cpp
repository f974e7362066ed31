/*
 * Replaces the global operator new and delete so that blocks come zero-filled from the C heap and
 * are counted. The forms of new go through one of two allocators, plain or aligned, which record
 * each block they obtain; the forms of delete share one release path. The throwing forms end the
 * program when memory runs out, while the nothrow forms return null. Memory taken straight from
 * malloc does not enter the figures.
 */
#include "platform/Memory.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>

namespace {
// Atomic because any thread may allocate. Relaxed order is enough for plain statistics: no other
// data is published through them, and a reader may see one counter updated before another.
std::atomic<uint64_t> s_allocationCount{0};
std::atomic<std::size_t> s_liveBytes{0};
std::atomic<std::size_t> s_peakBytes{0};

// The block's size as the C heap reports it: the same figure on allocation and release,
// with no header of our own.
void Counted(void* block) {
    s_allocationCount.fetch_add(1, std::memory_order_relaxed);
    std::size_t const size = malloc_usable_size(block);
    std::size_t const live = s_liveBytes.fetch_add(size, std::memory_order_relaxed) + size;
    std::size_t peak = s_peakBytes.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends once another thread has stored a higher
    // value. With live 500 and peak 300, a rival store of 600 makes the exchange fail, and 500 >
    // 600 then stops it.
    while (live > peak && !s_peakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
    }
}

void Release(void* block) {
    if (block == nullptr) {
        return;
    }
    // The size has to be read before free, while the block is still valid. It matches what Counted
    // added, so the live figure returns to where it was.
    s_liveBytes.fetch_sub(malloc_usable_size(block), std::memory_order_relaxed);
    free(block);
}

void* ZeroedAlloc(std::size_t size) {
    if (size == 0) {
        size = 1; // every request gets a distinct, valid block
    }
    // calloc, not malloc and a fill: a large block comes straight from fresh pages the
    // system has zeroed, which are then not written twice.
    void* block = calloc(1, size);
    if (block != nullptr) {
        Counted(block);
    }
    return block;
}

void* ZeroedAlignedAlloc(std::size_t size, std::align_val_t alignment) {
    std::size_t align = static_cast<std::size_t>(alignment);
    // posix_memalign accepts only powers of two that are multiples of the pointer size, so smaller
    // alignments are raised: on a 64-bit system, 4 becomes 8.
    if (align < sizeof(void*)) {
        align = sizeof(void*);
    }
    if (size == 0) {
        size = 1;
    }
    void* block = nullptr;
    if (posix_memalign(&block, align, size) != 0) {
        return nullptr;
    }
    // posix_memalign leaves the contents undefined, so the fill is needed here. It covers the
    // requested size, not the extra bytes the heap may have added.
    memset(block, 0, size);
    Counted(block);
    return block;
}

[[noreturn]] void OutOfMemory(std::size_t size) {
    fprintf(stderr, "Out of memory: %zu bytes could not be allocated\n", size);
    fflush(stderr);
    abort();
}

void* ZeroedAllocOrStop(std::size_t size) {
    void* block = ZeroedAlloc(size);
    if (block == nullptr) {
        OutOfMemory(size);
    }
    return block;
}

void* ZeroedAlignedAllocOrStop(std::size_t size, std::align_val_t alignment) {
    void* block = ZeroedAlignedAlloc(size, alignment);
    if (block == nullptr) {
        OutOfMemory(size);
    }
    return block;
}
}

uint64_t GetAllocationCount() {
    return s_allocationCount.load(std::memory_order_relaxed);
}

std::size_t GetLiveHeapBytes() {
    return s_liveBytes.load(std::memory_order_relaxed);
}

std::size_t GetPeakHeapBytes() {
    return s_peakBytes.load(std::memory_order_relaxed);
}

void ResetPeakHeapBytes() {
    s_peakBytes.store(s_liveBytes.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void* operator new(std::size_t size) { return ZeroedAllocOrStop(size); }
void* operator new[](std::size_t size) { return ZeroedAllocOrStop(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return ZeroedAlloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return ZeroedAlloc(size); }
void* operator new(std::size_t size, std::align_val_t a) { return ZeroedAlignedAllocOrStop(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return ZeroedAlignedAllocOrStop(size, a); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return ZeroedAlignedAlloc(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return ZeroedAlignedAlloc(size, a);
}

// Blocks from calloc and posix_memalign both go back through free, so the size and alignment
// arguments are not needed.
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
