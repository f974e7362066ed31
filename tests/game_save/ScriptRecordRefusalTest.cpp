// A checkpoint whose script-timeline record cannot be read, for each owner of such a record:
// the load is refused and the level goes back to its start snapshot; the intact checkpoint
// still loads.
#include <gtest/gtest.h>

#include <cstring>

#include "game/CSaveBuffer.h"
#include "game/CheckPointData.h"
#include "game/SaveFileFormat.h"
#include "game/scripting/ScriptState.h"
#include "game/scripting/Trigger.h"
#include "tests/game_entities/NPCArenaFixture.h"

namespace {

using namespace arena;

const int kChunk = SaveFileFormat::kChunkCheckpoint;

// Where a timeline's record starts in a checkpoint chunk, found by its marked cursor and
// times; -1 when it is not there exactly once.
int FindRecord(CSaveBuffer& buffer, ScriptState const& state) {
    unsigned char mark[12];
    memcpy(mark, &state.m_cursor, 4);
    memcpy(mark + 4, &state.m_time, 4);
    memcpy(mark + 8, &state.m_prevTime, 4);
    unsigned char const* data = buffer.ChunkData(kChunk);
    int const size = buffer.m_chunkSizes[kChunk];
    int found = -1;
    for (int at = 0; at + ScriptState::kRecordSize <= size; ++at) {
        if (memcmp(data + at, mark, sizeof mark) != 0) continue;
        if (found >= 0) return -1;
        found = at;
    }
    return found;
}

class ScriptRecordRefusal : public Arena {};

TEST_F(ScriptRecordRefusal, ABadStateByteRefusesTheCheckpointForEveryOwner) {
    game->m_levelId = 4;
    Trigger* trigger = Add(new Trigger(nullptr, static_cast<int>(table.size())));
    Waypoint* waypoint = Point(300.0f, 0.0f);
    Npc* npc = Spawned(100.0f, 0.0f);
    struct Owner {
        char const* name;
        ScriptState* state;
    };
    Owner const owners[] = {
        {"trigger", trigger->m_scriptState},
        {"waypoint slot", waypoint->m_slotStates[0]},
        {"NPC", npc->m_aiScriptState},
        {"countdown", game->m_scriptStates[0]},
    };

    // The level-start snapshot the refusal falls back to: no script running, countdown 100.
    game->m_countdownTime = 100;
    CheckPointData start;
    start.Init(4, -1);
    game->SaveCheckpointToBuffer(start, *game->m_levelStartSave, false);

    for (Owner const& owner : owners) {
        SCOPED_TRACE(owner.name);
        ScriptState& state = *owner.state;
        state.m_cursor = 0x51525354;
        state.m_time = 0x61626364;
        state.m_prevTime = 0x71727374;
        state.m_state = ScriptState::STATE_RUNNING;
        game->m_countdownTime = 500;
        CheckPointData data;
        data.Init(4, 2);
        CSaveBuffer good;
        game->SaveCheckpointToBuffer(data, good, false);
        int const record = FindRecord(good, state);
        ASSERT_GE(record, 0);

        for (unsigned char bad : {4, 0xFF}) {
            CSaveBuffer damaged;
            damaged.CopyFromBuffer(kChunk, good);
            damaged.ChunkData(kChunk)[record + 12] = bad;
            state.m_cursor = 9;
            game->m_countdownTime = 7;
            CheckPointData read;
            EXPECT_EQ(-1, game->LoadCheckpointFromBuffer(read, damaged)) << int(bad);
            EXPECT_EQ(100, game->m_countdownTime) << "the level-start snapshot is loaded";
            EXPECT_EQ(ScriptState::STATE_IDLE, state.m_state) << "as the level started";
            EXPECT_EQ(0, state.m_cursor);
        }

        CheckPointData read;
        EXPECT_EQ(1, game->LoadCheckpointFromBuffer(read, good));
        EXPECT_EQ(500, game->m_countdownTime);
        EXPECT_EQ(ScriptState::STATE_RUNNING, state.m_state);
        EXPECT_EQ(0x51525354, state.m_cursor);
        state.reset();
    }
}

}  // namespace
