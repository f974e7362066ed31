#pragma once

// Pooled allocator of the multiplayer module.
//
// Requests of 1..1024 bytes get a cell of size class ceil(size / 4) (4 × class bytes; on a
// 64-bit host a cell is at least one pointer wide so a free cell can hold its link).
// A class with no free cell takes a new slab from the system allocator, each slab twice
// the cells of the class's previous one (2, 4, 8, ...). Larger requests are blocks of
// their own. Every slab and block stays recorded in the block list (64 entries at first,
// doubled when full) and is released only when the cache is destroyed; freed cells go
// back on their class's free list for reuse. Cells are not cleared. Never fails: the
// system allocator stopping the program is the only end of memory.
//
// Heap(1) is the cache of every allocation of the module; Heap(2) exists for symmetry.
// Both live from their first request until ReleaseHeaps() (the game object's teardown).
class NetworkCache {
public:
    enum { MAX_CELL_SIZE = 1024, CLASS_COUNT = 257, INITIAL_BLOCKS = 64 };

    NetworkCache();
    virtual ~NetworkCache();

    static NetworkCache* Heap(int n);   // 1 or 2, made on first request; none otherwise
    static void ReleaseHeaps();         // destroys both caches
    // Counts ReleaseHeaps calls: an owner that outlives a release finds its cells gone with
    // the caches and must not free them.
    static unsigned int Generation() { return s_generation; }

    void* Alloc(unsigned int size);
    void Free(void* p, unsigned int size);   // size as it was allocated with

    // Byte arrays that remember their length (a 4-byte word in front; 4-byte aligned).
    void* AllocArray(unsigned int n);
    void FreeArray(void* a);
    static unsigned int LengthArray(void const* a);

    // Inspection for diagnostics and tests.
    int BlockCount() const { return m_blockCount; }
    int BlockCapacity() const { return m_slabSizes[0]; }
    int SlabCells(int sizeClass) const;      // cells of the last slab of that class
    static unsigned int CellSize(int sizeClass);

private:
    NetworkCache(NetworkCache const&) = delete;
    NetworkCache& operator=(NetworkCache const&) = delete;

    void RecordBlock(void* block);

    int m_slabSizes[CLASS_COUNT];     // [0]: block list capacity; [k]: cells of last slab
    void* m_freeLists[CLASS_COUNT];   // [k]: first free cell of class k
    void** m_blocks;                  // the block list (free list entry 0)
    int m_blockCount;
    static unsigned int s_generation;
};
