/*
 * Keeps the three chunks of a save file in one fixed block and copies, clears or checks them by
 * chunk number, with the two tables below giving each chunk's place and limit.
 */
#include "game/CSaveBuffer.h"

#include <cstring>

// Each offset is the sum of the sizes before it, and 2048 + 307200 gives the 309,248 bytes of
// m_data. Change both tables and the data size together.
const int CSaveBuffer::k_ChunkOffsets[SaveFileFormat::kChunks] = {0, 1024, 2048};
const int CSaveBuffer::k_ChunkMaxSizes[SaveFileFormat::kChunks] = {1024, 1024, 307200};

CSaveBuffer::CSaveBuffer() : m_version(0), m_chunkSizes(), m_chunkCRCs() {
    Reset();
}

void CSaveBuffer::Reset() {
    m_version = SaveFileFormat::kVersion;
    for (int32_t& size : m_chunkSizes) size = 0;
    memset(m_data, 0, sizeof(m_data));
}

void CSaveBuffer::CopyFromBuffer(int chunk, CSaveBuffer& source) {
    m_version = source.m_version;
    for (int i = 0; i < SaveFileFormat::kChunks; ++i) {
        if (chunk != -1 && chunk != i) continue;
        m_chunkSizes[i] = source.m_chunkSizes[i];
        // Copies the full area, not just the used size, so no bytes of the old chunk remain.
        memcpy(m_data + k_ChunkOffsets[i], source.m_data + k_ChunkOffsets[i], k_ChunkMaxSizes[i]);
    }
}

bool CSaveBuffer::CheckIfChunkIsValid(int chunk, CSaveBuffer& other) {
    if (chunk == SaveFileFormat::kChunkCheckpoint) return true;
    if (chunk < 0 || chunk >= SaveFileFormat::kChunks) return false;
    return m_chunkSizes[chunk] == other.m_chunkSizes[chunk];
}

unsigned char* CSaveBuffer::ChunkData(int chunk) {
    if (chunk < 0 || chunk >= SaveFileFormat::kChunks) return nullptr;
    return m_data + k_ChunkOffsets[chunk];
}

bool CSaveBuffer::IsChunkSizeValid(int chunk, int32_t size) {
    if (chunk < 0 || chunk >= SaveFileFormat::kChunks) return false;
    return size >= 0 && size <= k_ChunkMaxSizes[chunk];
}
