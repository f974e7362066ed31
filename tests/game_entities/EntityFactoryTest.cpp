// The entity factory: actor definitions, difficulty, texture tables, the entity table by
// template, the player's actor and the pool, built from written definitions and level files.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "game/entities/ActorData.h"
#include "game/entities/BulletGenerator.h"
#include "game/entities/CheckPoint.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/ControlPoint.h"
#include "game/entities/HalfTruckNPC.h"
#include "game/entities/KeldaFile.h"
#include "game/entities/LevelInitData.h"
#include "game/entities/MC.h"
#include "game/entities/MCGlider.h"
#include "game/entities/MCJeep.h"
#include "game/entities/MCTank.h"
#include "game/entities/ParticleEmmiter.h"
#include "game/entities/RewardEntity.h"
#include "game/entities/Soldier.h"
#include "game/entities/SoundTrigger.h"
#include "game/entities/TankNPC.h"
#include "game/net/NetworkGame.h"
#include "game/scene/SceneMgr.h"
#include "game/scripting/Trigger.h"
#include "game/scripting/TriggerShowHide.h"
#include "game/scripting/VisibilityBox.h"
#include "game/scripting/Waypoint.h"
#include "platform/BufferStream.h"
#include "support/MainFixture.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/KeldaWriter.h"

namespace {

using datakit::Bytes;
using datakit::ByteWriter;
using datakit::KeldaRecord;
using datakit::KeldaTemplate;

// Type codes for template parameters. The helpers below write an I, F or B value as 4 bytes and a
// V value as three floats, so each helper must write what its template lists, in the same order.
const uint16_t I = 2, F = 4, B = 1, V = 1024;
// Ids run from 0 to 36, and the slot test writes a record of template 36. With a smaller count
// that record would name a template the file lacks, and loading would be refused.
const int kTemplates = 37;
// The texture test also uses this number as the offset of a second run of entries in the tables.
const int kDefinitions = 18;

// Every template starts without parameters, and only those whose values the tests write get a
// layout. Records of the other templates carry an empty value block.
std::vector<KeldaTemplate> LevelTemplates() {
    std::vector<KeldaTemplate> t(kTemplates, KeldaTemplate::Packed({}));
    // Seven parameters in 36 bytes: int, vector, float, three ints and the control flag at index
    // 6. McValues writes nine 4-byte values, the same 36 bytes.
    KeldaTemplate mc = KeldaTemplate::Packed({I, V, F, I, I, I, B});
    t[0] = t[34] = t[35] = mc;
    std::vector<uint16_t> waypoint(33, I);
    waypoint[32] = B;
    for (int w = 3; w <= 15; ++w) t[w] = KeldaTemplate::Packed(waypoint);
    // Parameters 0 to 28, of which 17 and 19 are floats. SettingsValues branches on the same two
    // indices, so the two must change together.
    std::vector<uint16_t> settings(29, I);
    settings[17] = settings[19] = F;
    t[20] = KeldaTemplate::Packed(settings);
    return t;
}

// Position (10, 20, 0) and yaw 90 are fixed, because the slot test checks what the player's actor
// makes of them. Only the control flag varies.
Bytes McValues(bool startsControlled) {
    ByteWriter w;
    w.I32(0).F32(10.0f).F32(20.0f).F32(0.0f).F32(90.0f).I32(0).I32(0).I32(0).I32(startsControlled ? 1 : 0);
    return w.bytes();
}

Bytes WaypointValues(bool disabled) {
    ByteWriter w;
    for (int p = 0; p < 32; ++p) w.I32(0);
    w.I32(disabled ? 1 : 0);
    return w.bytes();
}

// Pool sizes by parameter: 0 → definition 4 (soldiers), 2 → 7 (tanks), 6 → 9 (half-tracks).
Bytes SettingsValues(int soldiers, int tanks, int halftracks) {
    ByteWriter w;
    for (int p = 0; p <= 28; ++p) {
        if (p == 17 || p == 19) w.F32(0.0f);
        else w.I32(p == 0 ? soldiers : p == 2 ? tanks : p == 6 ? halftracks : 0);
    }
    return w.bytes();
}

// Writes the file in memory and loads it back through the game's own reader. The caller owns the
// result. EXPECT is used because the ASSERT macros return without a value and so do not compile in
// a function that returns a pointer.
KeldaFile* LoadKelda(std::vector<KeldaTemplate> const& templates, std::vector<KeldaRecord> const& records) {
    Bytes bytes = datakit::KeldaFileBytes(templates, records, {});
    KeldaFile* file = new KeldaFile();
    BufferStream s(1, static_cast<int>(bytes.size()), bytes.data());
    EXPECT_TRUE(file->Load(s));
    return file;
}

// Gives each test a game with its definitions loaded but no level. Build adds the level and can be
// called again within one test. What the fixture hangs on the game, it also frees by hand.
class EntityFactoryTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        game->m_sceneMgr = new SceneMgr();
        // Record 0 the player's definition, then the computer-controlled ones.
        std::vector<KeldaRecord> defs;
        for (int d = 0; d < kDefinitions; ++d) defs.push_back({d == 0 ? 0 : 1, {}});
        game->m_definitionsFile = LoadKelda({KeldaTemplate::Packed({}), KeldaTemplate::Packed({})}, defs);
        // Works from m_definitionsFile, so the file must be set first. One definition comes out
        // for each record, 18 here.
        game->InitDefinitions();
    }
    // Entities go first, while the definitions, the level file and the scene manager still exist.
    // Each pointer is nulled after its delete, so nothing that runs while the game is destroyed
    // finds a freed object.
    void TearDown() override {
        game->FreeLevelEntities();
        // The array holds plain pointers, so the definitions are deleted one by one before the
        // array itself.
        for (int d = 0; d < game->m_actorDefinitionCount; ++d) delete game->m_actorDefinitions[d];
        delete[] game->m_actorDefinitions;
        game->m_actorDefinitions = nullptr;
        game->m_actorDefinitionCount = 0;
        delete game->m_definitionsFile;
        game->m_definitionsFile = nullptr;
        delete game->m_levelFile;
        game->m_levelFile = nullptr;
        delete game->m_sceneMgr;
        game->m_sceneMgr = nullptr;
        delete game->m_networkGame;
        game->m_networkGame = nullptr;
        game.reset();
        MainTest::TearDown();
    }
    // The old level is freed before its file is replaced, which lets one test build several
    // levels. With 21 records the two turns make 10 and 11 entities; with a single record the
    // first turn makes none and FinishLevelEntities makes it.
    void Build(std::vector<KeldaRecord> const& records) {
        game->FreeLevelEntities();
        delete game->m_levelFile;
        game->m_levelFile = LoadKelda(LevelTemplates(), records);
        // As the loader makes them: half the records in one turn, the rest in the next.
        game->BeginLevelEntities();
        game->MakeFileEntities(game->m_fileEntityCount / 2);
        game->FinishLevelEntities();
    }
    std::unique_ptr<RecordingMain> game;
};

TEST_F(EntityFactoryTest, DefinitionsKeepTheirRecordsAndDifficultyScalesOnlyThePlayers) {
    ASSERT_EQ(kDefinitions, game->m_actorDefinitionCount);
    for (int d = 0; d < kDefinitions; ++d) EXPECT_EQ(d, game->m_actorDefinitions[d]->m_recordIndex);

    struct Case {
        int difficulty, life, regen;
    };
    // Fractions are dropped: at difficulty 1 a regeneration of 15 becomes 13, where nine tenths
    // would be 13.5.
    Case const cases[] = {{0, 100, 15}, {1, 90, 13}, {2, 80, 12}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.difficulty);
        // The settings are applied to the definitions in place, so the base values are restored
        // for each case. Otherwise difficulty 2 would start from the 90 left by difficulty 1
        // instead of from 100.
        for (int d = 0; d < 2; ++d) {
            game->m_actorDefinitions[d]->m_maxLife = 100;
            game->m_actorDefinitions[d]->m_lifeRegen = 15;
        }
        game->m_difficulty = c.difficulty;
        game->ApplyDifficultySettings();
        EXPECT_EQ(c.life, game->m_actorDefinitions[0]->m_maxLife);
        EXPECT_EQ(c.regen, game->m_actorDefinitions[0]->m_lifeRegen);
        EXPECT_EQ(100, game->m_actorDefinitions[1]->m_maxLife);
        EXPECT_EQ(15, game->m_actorDefinitions[1]->m_lifeRegen);
    }
}

TEST_F(EntityFactoryTest, EachTemplateMakesItsEntityInItsSlot) {
    // A record's position here is its slot in the entity table, and each template appears once so
    // that a slot can be found by template. Template 0 stands last, which makes the expected
    // player index n - 1.
    std::vector<int> kinds = {1, 2, 3, 4, 16, 17, 18, 20, 21, 22, 23, 24, 25, 26, 28, 30, 31, 32, 33, 36, 0};
    std::vector<KeldaRecord> records;
    for (int t : kinds) {
        Bytes values;
        if (t == 0) values = McValues(true);
        else if (t == 3) values = WaypointValues(false);
        else if (t == 4) values = WaypointValues(true);
        else if (t == 20) values = SettingsValues(0, 0, 0);
        records.push_back({t, values});
    }
    Build(records);
    const int n = static_cast<int>(kinds.size());
    EXPECT_EQ(n, game->m_fileEntityCount);
    // Beyond the file's records the table has 164 spare slots, shared by the pool's actors and the
    // collision boxes of its vehicles.
    EXPECT_EQ(n + 164, game->m_entityTableSize);

    // Turns a template id into its slot: at(1) reads slot 0 and at(0) reads slot 20. An id missing
    // from the list would index one past the records.
    auto at = [&](int t) { return game->m_entities[std::find(kinds.begin(), kinds.end(), t) - kinds.begin()]; };
    EXPECT_NE(nullptr, dynamic_cast<Trigger*>(at(1)));
    EXPECT_NE(nullptr, dynamic_cast<CollisionGeometry*>(at(2)));
    EXPECT_NE(nullptr, dynamic_cast<Waypoint*>(at(3)));
    EXPECT_EQ(nullptr, at(4));  // disabled by parameter 32
    EXPECT_NE(nullptr, dynamic_cast<BulletGenerator*>(at(16)));
    EXPECT_NE(nullptr, dynamic_cast<SoundTrigger*>(at(21)));
    EXPECT_NE(nullptr, dynamic_cast<VisibilityBox*>(at(22)));
    EXPECT_NE(nullptr, dynamic_cast<ParticleEmmiter*>(at(23)));
    EXPECT_NE(nullptr, dynamic_cast<CheckPoint*>(at(24)));
    EXPECT_NE(nullptr, dynamic_cast<RewardEntity*>(at(25)));
    EXPECT_NE(nullptr, dynamic_cast<TriggerShowHide*>(at(28)));
    EXPECT_NE(nullptr, dynamic_cast<ControlPoint*>(at(33)));
    // These records keep their slot but leave it null, so the later records do not move up. The
    // settings of template 20 are reached through m_levelSettings instead.
    for (int t : {17, 18, 20, 26, 36}) EXPECT_EQ(nullptr, at(t)) << t;
    EXPECT_NE(nullptr, dynamic_cast<LevelInitData*>(game->m_levelSettings));
    // These members point at the very entities in the table, not at copies, so freeing the table's
    // entities ends them too.
    EXPECT_EQ(at(30), game->m_mcGlider);
    EXPECT_EQ(at(31), game->m_mcTank);
    EXPECT_EQ(at(32), game->m_mcJeep);
    EXPECT_EQ(at(0), game->m_mc);
    EXPECT_EQ(n - 1, game->m_playerIndex);
    EXPECT_EQ(C3DVector(10.0f, 20.0f, 0.0f), *game->m_mc->m_pos);
    EXPECT_FLOAT_EQ(0.0f, game->m_mc->m_bodyYaw);  // level yaw 90 minus 90
}

TEST_F(EntityFactoryTest, ThePlayerIsTheLastActorChosenForTheModeAndSide) {
    struct Case {
        char const* name;
        int mode, level, faction;
        std::vector<int> templates;
        std::vector<bool> flags;
        // Index of the expected record, or -1 when no actor qualifies.
        int player;
    };
    Case const cases[] = {
        {"single player: the later flagged soldier", 0, 4, 0, {0, 0, 0}, {true, true, false}, 1},
        {"single player: no flag, no player", 0, 4, 0, {0, 34}, {false, false}, -1},
        {"match on level 14, side 0: Japanese soldier", 1, 14, 0, {0, 35}, {true, false}, 1},
        {"match on level 15, side 0: template 34", 2, 15, 0, {34, 35}, {false, false}, 0},
        {"match, side 1: template 0", 2, 15, 1, {0, 34}, {false, true}, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        game->m_multiplayerMode = c.mode;
        game->m_levelId = c.level;
        // Each case starts without a network game, and only a match gets a new one. Mode, level
        // and side must all be set before Build, since the player is chosen while the level is
        // built.
        delete game->m_networkGame;
        game->m_networkGame = nullptr;
        if (c.mode != 0) {
            game->m_networkGame = new NetworkGame();
            game->m_networkGame->SetPlayerFaction(c.faction, true);
        }
        std::vector<KeldaRecord> records;
        for (size_t i = 0; i < c.templates.size(); ++i) records.push_back({c.templates[i], McValues(c.flags[i])});
        Build(records);
        EXPECT_EQ(c.player, game->m_playerIndex);
        if (c.mode != 0) {
            // The record's flag counts for nothing in a match: only the chosen soldier is
            // under control, once the control is switched to it.
            for (size_t i = 0; i < c.templates.size(); ++i) {
                // The cast relies on the cases using just templates 0, 34 and 35, which share the
                // layout of the player's actor.
                EXPECT_EQ(static_cast<int>(i) == c.player, static_cast<MC*>(game->m_entities[i])->m_isControlled) << i;
            }
        }
    }
    game->m_multiplayerMode = 0;
}

TEST_F(EntityFactoryTest, PoolRunsFollowTheRecordsAndVehicleBoxesFollowThePool) {
    // Soldiers 3, tanks 2 (a template-6 waypoint exists), half-tracks 1 (no template-9 waypoint).
    Build({{20, SettingsValues(3, 2, 1)}, {6, WaypointValues(false)}, {1, {}}});
    // Three records, so the pool begins at slot 3: soldiers in 3 to 5, tanks in 6 and 7, then the
    // two tank boxes in 8 and 9. Slot 10 stays empty.
    const int f = game->m_fileEntityCount;
    ASSERT_EQ(5, game->m_npcPoolSize);
    ASSERT_EQ(2, game->m_poolKindCount);
    EXPECT_EQ(4, game->m_poolKinds[0].definition);
    // An end is the pool index just past the run, counted from the start of the pool. Soldiers
    // take 0 to 2 and end at 3; two tanks follow and end at 5.
    EXPECT_EQ(3, game->m_poolKinds[0].end);
    EXPECT_EQ(7, game->m_poolKinds[1].definition);
    EXPECT_EQ(5, game->m_poolKinds[1].end);
    // The size array is indexed by definition. The one half-track asked for is set to 0 here
    // because its waypoint is absent.
    EXPECT_EQ(0, static_cast<LevelInitData*>(game->m_levelSettings)->m_npcPoolSize[9]);
    for (int p = 0; p < 5; ++p) {
        EXPECT_EQ(game->m_entities[f + p], static_cast<Entity*>(game->m_npcPool[p]));
        EXPECT_EQ(f + p, game->m_npcPool[p]->m_levelIndex);
    }
    EXPECT_NE(nullptr, dynamic_cast<Soldier*>(game->m_entities[f + 2]));
    EXPECT_NE(nullptr, dynamic_cast<TankNPC*>(game->m_entities[f + 3]));
    EXPECT_NE(nullptr, dynamic_cast<CollisionGeometry*>(game->m_entities[f + 5]));
    EXPECT_NE(nullptr, dynamic_cast<CollisionGeometry*>(game->m_entities[f + 6]));
    EXPECT_EQ(nullptr, game->m_entities[f + 7]);

    // Without tank waypoints no tanks; an oversized soldier run is cut to the pool's 100.
    Build({{20, SettingsValues(150, 2, 0)}});
    EXPECT_EQ(100, game->m_npcPoolSize);
    ASSERT_EQ(1, game->m_poolKindCount);
    EXPECT_EQ(4, game->m_poolKinds[0].definition);

    // Vehicles take two spare slots each: 100 half-tracks fit only 82 times.
    Build({{20, SettingsValues(0, 0, 100)}, {9, WaypointValues(false)}});
    // 82 vehicles with a box each use all 164 spare slots. After two file records the last
    // half-track is at 2 + 81 and the last box at 2 + 163, the table's final slot.
    EXPECT_EQ(82, game->m_npcPoolSize);
    EXPECT_NE(nullptr, dynamic_cast<HalfTruckNPC*>(game->m_entities[2 + 81]));
    EXPECT_NE(nullptr, game->m_entities[2 + 163]);
}

TEST_F(EntityFactoryTest, TextureTablesFollowTheRegionOfTheLevel) {
    const int n = kDefinitions;
    // The number in a field name is the table index it checks. lvlN0 is entry n of the level
    // table, and the def and mp fields belong to the default and the match tables.
    struct Case {
        int level;
        int lvl0, lvlN0, lvl3, lvl4, lvl8, lvl9, def3, mp0, mp3;
    };
    Case const cases[] = {
        {7, 110, 110, 102, 100, 440, 450, 102, 160, 162},   // no region: the defaults
        {1, 150, 150, 106, 140, 490, 450, 106, 160, 166},   // prologue
        {8, 130, 130, 122, 120, 442, 452, 102, 160, 162},   // Africa
        {18, 130, 130, 122, 120, 442, 452, 102, 167, 168},  // the Africa map
        {3, 110, 110, 102, 170, 440, 450, 102, 160, 162},   // Sicily
        {11, 110, 110, 102, 180, 440, 450, 102, 160, 162},  // Europe
        {14, 150, 150, 106, 190, 490, 450, 106, 160, 166},  // last Japanese levels
    };
    // All levels run on one game, so every call must also undo the region before it: after the
    // Africa map, level 3 has to bring entry 0 back from 130 to 110.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.level);
        game->m_levelId = c.level;
        game->SetEntitiesTextures();
        EXPECT_EQ(c.lvl0, game->m_levelActorTextures[0]);
        EXPECT_EQ(c.lvlN0, game->m_levelActorTextures[n]);
        EXPECT_EQ(112, game->m_levelActorTextures[1]);
        EXPECT_EQ(c.lvl3, game->m_levelActorTextures[3]);
        EXPECT_EQ(c.lvl4, game->m_levelActorTextures[4]);
        EXPECT_EQ(c.lvl8, game->m_levelActorTextures[8]);
        EXPECT_EQ(c.lvl9, game->m_levelActorTextures[9]);
        EXPECT_EQ(c.def3, game->m_defaultActorTextures[3]);
        EXPECT_EQ(110, game->m_defaultActorTextures[n]);
        // The entries compared with plain numbers instead of a case field must come out the same
        // at each of these levels.
        EXPECT_EQ(432, game->m_defaultActorTextures[n + 6]);
        EXPECT_EQ(0, game->m_defaultActorTextures[n + 1]);
        EXPECT_EQ(420, game->m_defaultActorTextures[16]);
        EXPECT_EQ(c.mp0, game->m_mpActorTextures[0]);
        EXPECT_EQ(c.mp3, game->m_mpActorTextures[3]);
    }
}

}  // namespace
