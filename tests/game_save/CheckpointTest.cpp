// Checkpoint chunks: written from a small level of fake entities and scene objects, read
// back, and refused when they do not fit the level.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "game/CSaveBuffer.h"
#include "game/CheckPointData.h"
#include "game/entities/Entity.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneObject.h"
#include "platform/BufferStream.h"
#include "platform/ProgramEntry.h"
#include "support/MainFixture.h"

namespace {

const int kChunk = SaveFileFormat::kChunkCheckpoint;

// An entity whose whole state is one int after the base block.
class FakeEntity : public Entity {
public:
    FakeEntity(int index, int templateId, int value) : Entity(index), m_value(value) { m_templateId = templateId; }
    void SaveState(BufferStream* out) override {
        Entity::SaveState(out);
        *out << m_value;
    }
    void LoadState(BufferStream* in) override {
        Entity::LoadState(in);
        *in >> m_value;
    }
    int m_value;
};

// An entity with a large block of its own: a snapshot of several turns' checksum shares.
class BulkyEntity : public Entity {
public:
    BulkyEntity(int index, int templateId) : Entity(index), m_bytes(100000) {
        m_templateId = templateId;
        for (size_t i = 0; i < m_bytes.size(); ++i) m_bytes[i] = static_cast<unsigned char>(i * 7 + i / 251);
    }
    void SaveState(BufferStream* out) override {
        Entity::SaveState(out);
        out->Write(m_bytes.data(), static_cast<int>(m_bytes.size()));
    }
    void LoadState(BufferStream* in) override {
        Entity::LoadState(in);
        in->Read(m_bytes.data(), static_cast<int>(m_bytes.size()));
    }
    std::vector<unsigned char> m_bytes;
};

// The main save file's bytes; empty when there is none.
std::string MainFileBytes() {
    char path[1024];
    if (!GetSaveFilePath(path, sizeof path, SaveFileFormat::kMainFileName)) return std::string();
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int32_t ChunkInt(CSaveBuffer& b, int offset) {
    int32_t v;
    memcpy(&v, b.ChunkData(kChunk) + offset, 4);
    return v;
}

class CheckpointTest : public MainTest {
protected:
    static const int kFileEntities = 3;
    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        game->m_levelId = 4;
        game->m_sceneMgr = new SceneMgr();
        for (int i = 0; i < 2; ++i) game->m_sceneMgr->m_objects[i] = new SceneObject();
        game->m_sceneMgr->m_numObjects = 2;
        game->m_entityTableSize = kFileEntities + 164;
        game->m_entities = new Entity*[game->m_entityTableSize]();
        game->m_entities[0] = new FakeEntity(0, 2, 11);
        game->m_entities[2] = new FakeEntity(2, 24, 22);
    }
    void TearDown() override {
        if (game == nullptr) {
            MainTest::TearDown();
            return;
        }
        game->FreeLevelEntities();
        delete game->m_sceneMgr;
        game->m_sceneMgr = nullptr;
        game.reset();
        MainTest::TearDown();
    }
    FakeEntity* At(int slot) { return static_cast<FakeEntity*>(game->m_entities[slot]); }
    std::unique_ptr<RecordingMain> game;
};

TEST_F(CheckpointTest, RoundTripRestoresTheLevelAndPatchesTheSectionOffsets) {
    game->m_countdownTime = 1234;
    game->m_fogDensityTarget = 0.5f;
    game->m_fogMode = 2048;
    game->m_musicMode = 1;
    game->m_levelStats[0] = 77000;
    game->m_sceneMgr->m_objects[1]->m_objPos.x = 5.0f;
    CheckPointData data;
    data.Init(4, 2);
    CSaveBuffer& buffer = *game->m_saveBuffer;
    game->SaveCheckpointToBuffer(data, buffer, false);

    int size = buffer.m_chunkSizes[kChunk];
    int section2 = ChunkInt(buffer, 12), section3 = ChunkInt(buffer, 16);
    EXPECT_EQ(4, ChunkInt(buffer, 0));
    EXPECT_EQ(2, ChunkInt(buffer, 4));
    EXPECT_EQ(-1, ChunkInt(buffer, 8));
    // Section 2: T, the slots, the group count and the settings flag.
    EXPECT_EQ(game->m_entityTableSize, ChunkInt(buffer, section2));
    int entities = 2 * (1 + 4 + 4 + 11 + 4) + (game->m_entityTableSize - 2);
    EXPECT_EQ(section2 + 4 + entities + 4 + 1, section3);
    EXPECT_GT(size, section3);

    game->m_countdownTime = 0;
    game->m_fogDensityTarget = 0.0f;
    game->m_fogMode = 0;
    game->m_musicMode = 0;
    game->m_levelStats[0] = 0;
    game->m_sceneMgr->m_objects[1]->m_objPos.x = 0.0f;
    At(0)->m_value = 0;
    At(2)->m_value = 0;
    game->m_entities[1] = new FakeEntity(1, 2, 99);  // came after the snapshot

    CheckPointData read;
    EXPECT_EQ(1, game->LoadCheckpointFromBuffer(read, buffer));
    EXPECT_EQ(4, read.m_levelId);
    EXPECT_EQ(2, read.m_checkpointId);
    EXPECT_EQ(1234, game->m_countdownTime);
    EXPECT_FLOAT_EQ(0.5f, game->m_fogDensityTarget);
    EXPECT_EQ(2048, game->m_fogMode);
    EXPECT_EQ(1, game->m_musicMode);
    EXPECT_EQ(77000, game->m_levelStats[0]);
    EXPECT_FLOAT_EQ(5.0f, game->m_sceneMgr->m_objects[1]->m_objPos.x);
    EXPECT_EQ(11, At(0)->m_value);
    EXPECT_EQ(22, At(2)->m_value);
    EXPECT_EQ(nullptr, game->m_entities[1]);

    // One entity again from its remembered place.
    At(2)->m_value = 0;
    EXPECT_EQ(1, game->LoadEntityFromBuffer(buffer, 2));
    EXPECT_EQ(22, At(2)->m_value);
}

TEST_F(CheckpointTest, FinishedMarkerIsTwelveBytesAndLoadsAsNothing) {
    CheckPointData data;
    data.Init(5, -3);
    CSaveBuffer& buffer = *game->m_saveBuffer;
    game->SaveCheckpointToBuffer(data, buffer, true);
    EXPECT_EQ(12, buffer.m_chunkSizes[kChunk]);

    game->m_countdownTime = 42;
    CheckPointData read;
    read.m_reserved = 7;
    EXPECT_EQ(0, game->LoadCheckpointFromBuffer(read, buffer));
    EXPECT_EQ(5, read.m_levelId);
    EXPECT_EQ(-3, read.m_checkpointId);
    EXPECT_EQ(7, read.m_reserved);
    EXPECT_EQ(42, game->m_countdownTime);

    buffer.m_chunkSizes[kChunk] = 0;
    EXPECT_EQ(0, game->LoadCheckpointFromBuffer(read, buffer));
    EXPECT_EQ(0, game->LoadEntityFromBuffer(buffer, 0));
}

TEST_F(CheckpointTest, ChunksThatDoNotFitAreRefused) {
    CheckPointData data;
    data.Init(4, 0);
    CSaveBuffer good;
    game->m_countdownTime = 500;
    game->SaveCheckpointToBuffer(data, good, false);
    // The level-start snapshot the late refusals fall back to.
    game->m_countdownTime = 100;
    CheckPointData start;
    start.Init(4, -1);
    game->SaveCheckpointToBuffer(start, *game->m_levelStartSave, false);
    int size = good.m_chunkSizes[kChunk];
    int section2 = ChunkInt(good, 12);

    struct Case {
        char const* name;
        int offset;        // -1: no byte changed
        int32_t value;
        int sizeDelta;
        int countdown;     // after the refusal: 7 untouched, 100 the level-start snapshot
    };
    Case const cases[] = {
        {"another level", 0, 5, 0, 7},
        {"section 2 offset past the end", 12, 1 << 20, 0, 7},
        {"section 3 before section 2", 16, 24, 0, 7},
        {"another table size", section2, 99, 0, 7},
        {"short chunk", -1, 0, -3, 100},
        {"long chunk", -1, 0, 4, 100},
        {"slot index moved", section2 + 4 + 1 + 4, 1, 0, 100},
        {"template changed", section2 + 4 + 1, 3, 0, 100},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        CSaveBuffer bad;
        bad.CopyFromBuffer(kChunk, good);
        if (c.offset >= 0) memcpy(bad.ChunkData(kChunk) + c.offset, &c.value, 4);
        bad.m_chunkSizes[kChunk] = size + c.sizeDelta;
        game->m_countdownTime = 7;
        CheckPointData read;
        EXPECT_EQ(-1, game->LoadCheckpointFromBuffer(read, bad));
        EXPECT_EQ(c.countdown, game->m_countdownTime);
    }
    // A present flag for a slot that is empty now: its block cannot be skipped.
    delete game->m_entities[2];
    game->m_entities[2] = nullptr;
    CheckPointData read;
    EXPECT_EQ(-1, game->LoadCheckpointFromBuffer(read, good));
}

TEST_F(CheckpointTest, SaveGameSnapshotsOnlyInSinglePlayerAndWritesTheFileEitherWay) {
    game->m_multiplayerMode = 1;
    EXPECT_EQ(1, game->SaveGame(4, 2, true));
    EXPECT_EQ(0, game->m_saveBuffer->m_chunkSizes[kChunk]);
    EXPECT_GT(game->GetSaveFileSize(SaveFileFormat::kMainFileName), 0);

    game->m_multiplayerMode = 0;
    EXPECT_EQ(1, game->SaveGame(4, 2, false));
    EXPECT_GT(game->m_saveBuffer->m_chunkSizes[kChunk], 20);
    EXPECT_EQ(2, game->m_checkpointData->m_checkpointId);
}

// A checkpoint reached in play: the snapshot at once, the main file over the next turns,
// byte for byte what a save at once writes from that snapshot, whatever the level does
// meanwhile. A save at once while it waits replaces it; a game closed with it waiting
// writes it.
TEST_F(CheckpointTest, ACheckpointInPlayWritesTheMainFileOverTurnsAsASaveAtOnceWould) {
    game->m_entities[1] = new BulkyEntity(1, 3);
    game->m_countdownTime = 300;
    game->SaveGameOverTurns(4, 2);
    EXPECT_EQ(2, ChunkInt(*game->m_saveBuffer, 4)) << "the snapshot is taken at once";
    EXPECT_GT(game->m_saveBuffer->m_chunkSizes[kChunk], 100000);
    EXPECT_TRUE(game->IsSaveQueued());
    EXPECT_EQ("", MainFileBytes());

    // The level goes on and changes the buffer's profile and snapshot: the file is the
    // checkpoint's.
    CSaveBuffer atCheckpoint;
    atCheckpoint.CopyFromBuffer(-1, *game->m_saveBuffer);
    game->m_countdownTime = 900;
    game->SaveGame(4, 3, false);
    int turns = 0;
    while (game->IsSaveQueued() && turns < 50) {
        EXPECT_EQ("", MainFileBytes()) << "written before its last share, turn " << turns;
        game->UpdateQueuedSave();
        ++turns;
    }
    EXPECT_GE(turns, 3) << "the checksums are spread";
    EXPECT_LE(turns, 5);
    std::string const spread = MainFileBytes();
    ASSERT_FALSE(spread.empty());
    ASSERT_EQ(1, game->SaveBufferToFile(SaveFileFormat::kMainFileName, atCheckpoint));
    EXPECT_EQ(spread, MainFileBytes());
    CSaveBuffer read;
    ASSERT_EQ(1, game->LoadFileToBuffer(SaveFileFormat::kMainFileName, read));
    EXPECT_EQ(2, ChunkInt(read, 4));

    // A save at once of the same file replaces the one waiting.
    game->SaveGameOverTurns(4, 2);
    ASSERT_TRUE(game->IsSaveQueued());
    ASSERT_EQ(1, game->SaveBufferToFile(SaveFileFormat::kMainFileName, *game->m_saveBuffer));
    EXPECT_FALSE(game->IsSaveQueued());
    for (int i = 0; i < 10; ++i) game->UpdateQueuedSave();
    ASSERT_EQ(1, game->LoadFileToBuffer(SaveFileFormat::kMainFileName, read));
    EXPECT_EQ(2, ChunkInt(read, 4));

    // A file deleted while its write waits stays deleted.
    game->SaveGameOverTurns(4, 2);
    ASSERT_TRUE(game->DeleteSaveFile(SaveFileFormat::kMainFileName));
    for (int i = 0; i < 10; ++i) game->UpdateQueuedSave();
    EXPECT_EQ("", MainFileBytes());

    // Closed while it waits: written.
    game->SaveGame(4, 3, true);
    game->SaveGameOverTurns(4, 2);
    game->m_profileReady = false;  // the close writes no profile: only the waiting write makes the file
    game->FreeLevelEntities();
    delete game->m_sceneMgr;
    game->m_sceneMgr = nullptr;
    game.reset();
    RecordingMain reader;
    ASSERT_EQ(1, reader.LoadFileToBuffer(SaveFileFormat::kMainFileName, read));
    EXPECT_EQ(2, ChunkInt(read, 4));
}

TEST_F(CheckpointTest, ContinuingAFinishedLevelStartsFromTheLevelStartSnapshot) {
    CheckPointData marker;
    marker.Init(4, -3);
    game->SaveCheckpointToBuffer(marker, *game->m_saveBuffer, false);
    game->m_continueFromCheckpoint = true;
    game->m_countdownTime = 300;
    game->TakeLevelStartSnapshot();
    EXPECT_FALSE(game->m_continueFromCheckpoint);
    EXPECT_EQ(-1, ChunkInt(*game->m_saveBuffer, 4));
    EXPECT_EQ(game->m_levelStartSave->m_chunkSizes[kChunk], game->m_saveBuffer->m_chunkSizes[kChunk]);
    EXPECT_EQ(4, game->m_checkpointData->m_levelId);
    EXPECT_EQ(-1, game->m_checkpointData->m_checkpointId);

    // A saved checkpoint of this level is continued instead.
    CheckPointData saved;
    saved.Init(4, 2);
    game->m_countdownTime = 900;
    game->SaveCheckpointToBuffer(saved, *game->m_saveBuffer, false);
    game->m_continueFromCheckpoint = true;
    game->m_countdownTime = 0;
    game->TakeLevelStartSnapshot();
    EXPECT_EQ(2, ChunkInt(*game->m_saveBuffer, 4));
    EXPECT_EQ(900, game->m_countdownTime);
}

}  // namespace
