#pragma once
#include <cstdint>

#include "game/SaveFileFormat.h"

// In-memory image of one save file: version, three chunk sizes, the three chunk areas
// (1024, 1024 and 307200 bytes, 309,248 in all) and the three chunk CRC-32s.
//
// Fixed size, lives as long as its owner (the game object keeps two for the whole run).
// Allocates nothing after construction; never reads or writes past a chunk's area.
// Anything added here MUST be dealt with in Main::LoadFileToBuffer / SaveBufferToFile.
class CSaveBuffer {
public:
    static const int k_ChunkOffsets[SaveFileFormat::kChunks];
    static const int k_ChunkMaxSizes[SaveFileFormat::kChunks];

    CSaveBuffer();

    // Version 57, the three sizes 0, the data area zeroed; the CRCs are left alone.
    void Reset();
    // Copies the source's version and, for chunk 0..2 (or all three for -1), that chunk's
    // size and its whole area. CRCs are not copied; other chunk numbers copy only the version.
    void CopyFromBuffer(int chunk, CSaveBuffer& source);
    // Chunk 2 always passes; chunks 0 and 1 pass when their size equals the other buffer's.
    bool CheckIfChunkIsValid(int chunk, CSaveBuffer& other);

    // The area of a chunk (0..2); null for another number.
    unsigned char* ChunkData(int chunk);
    // True when 0 <= size <= the chunk's maximum.
    static bool IsChunkSizeValid(int chunk, int32_t size);

    uint32_t m_version;
    int32_t m_chunkSizes[SaveFileFormat::kChunks];
    unsigned char m_data[SaveFileFormat::kDataSize];
    uint32_t m_chunkCRCs[SaveFileFormat::kChunks];
};
