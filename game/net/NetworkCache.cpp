/*
 * Serves small requests from free lists kept per size class and large ones straight from malloc.
 * Alloc pops the head of a class's list, carving a new slab when the list is empty, and Free
 * pushes the cell back, so both must derive the same class from the size. Slabs and large blocks
 * pass through RecordBlock, whose list the destructor walks to release them. No method takes a
 * lock, so calls from several threads need one outside.
 */
#include "game/net/NetworkCache.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
NetworkCache* s_heaps[2] = {nullptr, nullptr};

void* SystemAlloc(size_t size) {
    void* block = malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        abort();  // as the global allocator: the heap is exhausted, nothing can go on
    }
    return block;
}

// The link lies in the first bytes of the free cell itself. It is copied with memcpy because a
// cell need not be pointer-aligned: class 3 cells are 12 bytes apart, so on a 64-bit host the
// second starts at offset 12.
void* NextOf(void* cell) {
    void* next;
    memcpy(&next, cell, sizeof(next));
    return next;
}

void SetNext(void* cell, void* next) {
    memcpy(cell, &next, sizeof(next));
}

// Rounds up to units of four bytes: 1 to 4 give class 1, 5 gives 2, and 1024 gives 256, the last
// index of the tables.
int ClassOf(unsigned int size) {
    return static_cast<int>((size + 3) / 4);
}
}

NetworkCache::NetworkCache() : m_blocks(nullptr), m_blockCount(0) {
    for (int k = 0; k < CLASS_COUNT; ++k) {
        m_slabSizes[k] = 1;
        m_freeLists[k] = nullptr;
    }
    // Entry 0 is free for the block list capacity because Alloc treats a request of 0 bytes as 1,
    // so no cell belongs to class 0.
    m_slabSizes[0] = INITIAL_BLOCKS;
    m_blocks = static_cast<void**>(SystemAlloc(sizeof(void*) * INITIAL_BLOCKS));
}

NetworkCache::~NetworkCache() {
    for (int i = m_blockCount - 1; i >= 0; --i) {
        free(m_blocks[i]);
    }
    free(m_blocks);
}

NetworkCache* NetworkCache::Heap(int n) {
    if (n != 1 && n != 2) {
        return nullptr;
    }
    if (s_heaps[n - 1] == nullptr) {
        s_heaps[n - 1] = new NetworkCache();
    }
    return s_heaps[n - 1];
}

unsigned int NetworkCache::s_generation = 0;

void NetworkCache::ReleaseHeaps() {
    ++s_generation;
    for (NetworkCache*& heap : s_heaps) {
        delete heap;
        heap = nullptr;
    }
}

unsigned int NetworkCache::CellSize(int sizeClass) {
    unsigned int size = 4u * static_cast<unsigned int>(sizeClass);
    return size < sizeof(void*) ? static_cast<unsigned int>(sizeof(void*)) : size;
}

int NetworkCache::SlabCells(int sizeClass) const {
    return sizeClass >= 1 && sizeClass < CLASS_COUNT ? m_slabSizes[sizeClass] : 0;
}

void NetworkCache::RecordBlock(void* block) {
    if (m_blockCount == m_slabSizes[0]) {
        int capacity = m_slabSizes[0] * 2;
        void** grown = static_cast<void**>(SystemAlloc(sizeof(void*) * capacity));
        memcpy(grown, m_blocks, sizeof(void*) * m_blockCount);
        free(m_blocks);
        m_blocks = grown;
        m_slabSizes[0] = capacity;
    }
    m_blocks[m_blockCount++] = block;
}

void* NetworkCache::Alloc(unsigned int size) {
    if (size > MAX_CELL_SIZE) {
        void* block = SystemAlloc(size);
        RecordBlock(block);
        return block;
    }
    int k = ClassOf(size == 0 ? 1 : size);
    // Slab sizes start at 1 and are doubled before use, so a class's first slab has 2 cells and
    // its second 4.
    if (m_freeLists[k] == nullptr) {
        m_slabSizes[k] *= 2;
        unsigned int cell = CellSize(k);
        int cells = m_slabSizes[k];
        unsigned char* slab = static_cast<unsigned char*>(SystemAlloc(static_cast<size_t>(cell) * cells));
        RecordBlock(slab);
        for (int i = 0; i < cells; ++i) {
            SetNext(slab + static_cast<size_t>(i) * cell, i + 1 < cells ? slab + static_cast<size_t>(i + 1) * cell : nullptr);
        }
        m_freeLists[k] = slab;
    }
    void* cell = m_freeLists[k];
    m_freeLists[k] = NextOf(cell);
    return cell;
}

void NetworkCache::Free(void* p, unsigned int size) {
    if (p == nullptr) {
        return;
    }
    if (size >= 1 && size <= MAX_CELL_SIZE) {
        int k = ClassOf(size);
        // The cell goes to the head of the list, so the next Alloc of this class returns it first.
        // Its leading bytes are overwritten by the link.
        SetNext(p, m_freeLists[k]);
        m_freeLists[k] = p;
        return;
    }
    for (int i = m_blockCount - 1; i >= 0; --i) {
        if (m_blocks[i] == p) {
            free(p);
            // The order of the block list carries no meaning, so the last entry can fill the gap.
            m_blocks[i] = m_blocks[m_blockCount - 1];
            --m_blockCount;
            return;
        }
    }
}

void* NetworkCache::AllocArray(unsigned int n) {
    if (n > 0xFFFFFFFFu - 4) {
        return nullptr;  // the length word would not fit
    }
    unsigned char* cell = static_cast<unsigned char*>(Alloc(n + 4));
    uint32_t length = n;
    memcpy(cell, &length, 4);
    return cell + 4;
}

void NetworkCache::FreeArray(void* a) {
    if (a == nullptr) {
        return;
    }
    unsigned int n = LengthArray(a);
    Free(static_cast<unsigned char*>(a) - 4, n + 4);
}

unsigned int NetworkCache::LengthArray(void const* a) {
    if (a == nullptr) {
        return 0;
    }
    uint32_t length;
    memcpy(&length, static_cast<unsigned char const*>(a) - 4, 4);
    return length;
}
