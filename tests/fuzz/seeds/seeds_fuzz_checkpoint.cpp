#include "game/entities/JeepNPC.h"
#include "game/entities/NPC.h"
#include "platform/BufferStream.h"
#include "tests/fuzz/FuzzSampleLevel.h"
#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/formats/MissionRecords.h"

#include "tools/datakit/formats/TutorialRecordWriter.h"

namespace {

datakit::Bytes Chunk(CSaveBuffer& buffer) {
    const int chunk = SaveFileFormat::kChunkCheckpoint;
    unsigned char const* bytes = buffer.ChunkData(chunk);
    return datakit::Bytes(bytes, bytes + buffer.m_chunkSizes[chunk]);
}

}  // namespace

// Chunks the game itself writes in the sample level: its start snapshot, a checkpoint taken
// later in play, and the finished marker.
FUZZ_SEEDS(fuzz_checkpoint) {
    Main* game = FuzzSampleLevel("fuzz_checkpoint_seeds");
    if (game == nullptr) return;
    WriteSeed(dir, "level_start", Chunk(*game->m_levelStartSave));

    CSaveBuffer buffer;
    CheckPointData data;
    data.Init(game->m_levelId, 1);
    game->m_fogDensity = 0.25f;
    game->m_musicMode = 2;
    game->m_frameTime = 33;
    game->SaveCheckpointToBuffer(data, buffer, false);
    WriteSeed(dir, "checkpoint_1", Chunk(buffer));

    // Read as the objective record: two objectives, one on an entity, one on a waypoint.
    datakit::ObjectiveRecord onEntity;
    onEntity.id = 1;
    onEntity.targetEntity = 0;
    datakit::ObjectiveRecord onWaypoint;
    onWaypoint.id = 2;
    onWaypoint.type = 8;
    onWaypoint.markerKind = 1;
    onWaypoint.frame2D = -1;
    onWaypoint.waypoint = (3 << 8) | 1;
    WriteSeed(dir, "objectives", datakit::ObjectiveRecords({onEntity, onWaypoint}));

    data.Init(game->m_levelId, -3);
    game->SaveCheckpointToBuffer(data, buffer, false);
    WriteSeed(dir, "finished", Chunk(buffer));

    // One computer-controlled actor's own record (the target reads its input as one too).
    for (int i = 0; i < game->m_npcPoolSize; ++i) {
        NPC* npc = game->m_npcPool[i];
        if (npc == nullptr) continue;
        datakit::Bytes record(4096);
        BufferStream out(1, static_cast<int>(record.size()), record.data());
        npc->SaveState(&out);
        record.resize(out.Tell());
        WriteSeed(dir, "npc_record", record);
        break;
    }

    // A tutorial record with a horizontal task half done and a script waiting.
    datakit::TutorialRecordDef tutorial;
    tutorial.count = 1;
    tutorial.waitingScript = 3;
    tutorial.state = 2;
    tutorial.tasks[0] = {0, 6, 2, 4, 90.0f, 30.0f};
    WriteSeed(dir, "tutorial_record", datakit::TutorialRecord(tutorial));
    // A jeep's record with a gunner of the level (the target reads its input as one too).
    {
        NPC* rider = game->m_npcPoolSize > 0 ? game->m_npcPool[0] : nullptr;
        JeepNPC jeep(rider != nullptr ? rider->m_definition : 11, game->m_entityTableSize + 10);
        jeep.Init();
        jeep.m_gunnerIndex = rider != nullptr ? rider->m_levelIndex : -1;
        jeep.m_steerAngle = 12.0f;
        datakit::Bytes record(4096);
        BufferStream out(1, static_cast<int>(record.size()), record.data());
        jeep.SaveState(&out);
        record.resize(out.Tell());
        WriteSeed(dir, "jeep_record", record);
    }
}
