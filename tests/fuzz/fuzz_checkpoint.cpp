// Checkpoint chunks loaded into the sample level: a chunk is either applied whole (1), read
// as nothing (0, empty or a finished marker) or refused (-1) with the level put back to its
// start snapshot; nothing is read outside the chunk and the entity table keeps its size.
// Input: the chunk's bytes.
#include <cstdint>
#include <cstring>

#include "game/entities/Entity.h"
#include "tests/fuzz/FuzzSampleLevel.h"

namespace {

int LiveEntities(Main* game) {
    int n = 0;
    for (int i = 0; i < game->m_entityTableSize; ++i) n += game->m_entities[i] != nullptr;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int chunk = SaveFileFormat::kChunkCheckpoint;
    if (size > static_cast<size_t>(CSaveBuffer::k_ChunkMaxSizes[chunk])) return 0;
    Main* game = FuzzSampleLevel("fuzz_checkpoint");
    if (game == nullptr) __builtin_trap();  // the sample level must load
    static const int s_live = LiveEntities(game);
    static const int s_tableSize = game->m_entityTableSize;

    CSaveBuffer& buffer = *game->m_saveBuffer;
    if (size > 0) memcpy(buffer.ChunkData(chunk), data, size);
    buffer.m_chunkSizes[chunk] = static_cast<int32_t>(size);
    CheckPointData checkpoint;
    int result = game->LoadCheckpointFromBuffer(checkpoint, buffer);
    if (result < -1 || result > 1) __builtin_trap();
    if (game->m_entityTableSize != s_tableSize) __builtin_trap();

    // The next input starts from the level as it was loaded: the start snapshot, or a fresh
    // load when this chunk left out entities (they are gone for good).
    if (LiveEntities(game) != s_live) {
        if (!ReloadFuzzSampleLevel(game) || LiveEntities(game) != s_live) __builtin_trap();
    } else {
        CheckPointData start;
        if (game->LoadCheckpointFromBuffer(start, *game->m_levelStartSave) != 1) __builtin_trap();
    }
    return 0;
}
