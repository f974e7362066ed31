// Actor definitions and their state tables, read from written "cdef" records and "sf"
// entries.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/GLObjAnimMgr.h"
#include "game/entities/ActorData.h"
#include "game/entities/KeldaFile.h"
#include "platform/BufferStream.h"
#include "support/MainFixture.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/KeldaWriter.h"
#include "tools/datakit/SampleActors.h"
#include "tools/datakit/formats/StateTableWriter.h"

namespace {

using datakit::ActorDefinition;
using datakit::Bytes;
using datakit::KeldaRecord;
using datakit::KeldaTemplate;
using datakit::StateEvent;
using datakit::StateRecord;
using datakit::StateTableImage;

class ActorDataTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        game->m_levelId = 2;
        if (game->m_animMgr == nullptr) game->m_animMgr = new GLObjAnimMgr();
    }
    void TearDown() override {
        game.reset();
        MainTest::TearDown();
    }

    // "sf" with the given entries by index.
    void WriteStates(std::vector<Bytes> const& entries) { m_dir.WriteBin("sf", datakit::Archive(entries)); }

    // The definitions file loaded; records handed to ActorData by index.
    void LoadFile(Bytes const& bytes) {
        BufferStream s(1, static_cast<int>(bytes.size()), const_cast<unsigned char*>(bytes.data()));
        ASSERT_TRUE(file.Load(s));
    }
    std::unique_ptr<ActorData> Definition(int record) {
        std::unique_ptr<ActorData> d(new ActorData());
        d->m_recordIndex = record;
        d->LoadFromEntity(&file);
        return d;
    }
    std::unique_ptr<ActorData> Table(int entry) {
        std::unique_ptr<ActorData> d(new ActorData());
        d->LoadStates(entry);
        return d;
    }

    std::unique_ptr<RecordingMain> game;
    KeldaFile file;
};

// A table of three states exercising every list and the file-order quirks.
StateTableImage ThreeStates() {
    StateRecord idle;
    idle.kind = 0;
    idle.type = 0;
    idle.reverse = true;  // A = 0: the byte right after the count is the flag
    idle.extraAnims = {7, 8};
    idle.fpAnims = {9};
    idle.next = 1;
    idle.hurt = 3;      // = the count: no such state
    idle.reload = 500;
    idle.death = -5;    // negative references stay as they are
    idle.events = {{19, 3, 6, 2}, {0x0203, 0, 1, 3}};
    idle.soundTime = 3;
    idle.sounds = {};
    idle.weaponSounds = {-1, 44};
    idle.levelMask = 0x6;
    StateRecord walk;
    walk.kind = 1;
    walk.type = 2;
    walk.side = 1;
    walk.dirOffset = -90;
    walk.dirOffsetAlt = 45;
    walk.displayYawOffset = 180;
    walk.displacements = {120, -3};
    walk.anims = {10, 11, 12, 13};
    walk.rootMotion = true;
    walk.sounds = {300};
    walk.levelMask = 0x80000000u;
    StateRecord dead;
    dead.kind = 9;
    dead.type = 6;
    dead.next = 2;
    return {{idle, walk, dead}, std::nullopt};
}

TEST_F(ActorDataTest, StateTableReadsEveryFieldInFileOrder) {
    WriteStates({Bytes{}, datakit::StateTableBytes(ThreeStates())});
    auto d = Table(1);
    ASSERT_EQ(d->m_stateCount, 3);

    ActorState* idle = d->GetState(0);
    EXPECT_EQ(idle->m_animCount, 0);
    EXPECT_EQ(idle->m_anims, nullptr);
    EXPECT_TRUE(idle->m_reverse);
    ASSERT_EQ(idle->m_extraAnimCount, 2);  // extras come before first-person in the file
    EXPECT_EQ(idle->m_extraAnims[1], 8);
    ASSERT_EQ(idle->m_fpAnimCount, 1);
    EXPECT_EQ(idle->m_fpAnims[0], 9);
    EXPECT_EQ(idle->m_nextState, 1);
    EXPECT_EQ(idle->m_hurtState, -1);
    EXPECT_EQ(idle->m_reloadState, -1);
    EXPECT_EQ(idle->m_deathState, -5);
    ASSERT_EQ(idle->m_eventCount, 2);
    EXPECT_EQ(idle->m_eventKeys[1], 0x0203);
    EXPECT_EQ(idle->m_eventStarts[0], 150);
    EXPECT_EQ(idle->m_eventEnds[0], 300);
    EXPECT_EQ(idle->m_eventTargets[0], 2);
    EXPECT_EQ(idle->m_eventTargets[1], -1);
    EXPECT_EQ(idle->m_soundTime, 150);
    EXPECT_EQ(idle->m_soundCount, 0);
    EXPECT_NE(idle->m_sounds, nullptr);  // allocated even when empty
    ASSERT_EQ(idle->m_weaponSoundCount, 2);
    EXPECT_EQ(idle->m_weaponSounds[1], 44);
    EXPECT_EQ(idle->m_levelMask, 0x6u);

    ActorState* walk = d->GetState(1);
    EXPECT_EQ(walk->m_kind, 1);
    EXPECT_EQ(walk->m_side, 1);
    EXPECT_FLOAT_EQ(walk->m_dirOffset, -90.0f);
    EXPECT_FLOAT_EQ(walk->m_dirOffsetAlt, 45.0f);
    EXPECT_FLOAT_EQ(walk->m_displayYawOffset, 180.0f);
    ASSERT_EQ(walk->m_displacementCount, 2);
    EXPECT_FLOAT_EQ(walk->m_displacements[1], -3.0f);
    ASSERT_EQ(walk->m_animCount, 4);
    EXPECT_EQ(walk->m_anims[3], 13);
    EXPECT_FALSE(walk->m_reverse);
    EXPECT_TRUE(walk->m_rootMotion);
    EXPECT_EQ(walk->m_sounds[0], 300);
    EXPECT_EQ(walk->m_levelMask, 0x80000000u);
    EXPECT_EQ(d->GetState(2)->m_type, 6);
}

TEST_F(ActorDataTest, NegativeCountsReadAsEmpty) {
    StateRecord s;
    s.animCountField = -4;  // no ids follow
    s.reverse = true;
    s.events = {};
    StateTableImage one{{s}, std::nullopt};
    StateTableImage none{{}, int16_t(-2)};
    WriteStates({datakit::StateTableBytes(one), datakit::StateTableBytes(none)});
    auto d = Table(0);
    ASSERT_EQ(d->m_stateCount, 1);
    EXPECT_EQ(d->GetState(0)->m_animCount, 0);
    EXPECT_TRUE(d->GetState(0)->m_reverse);
    EXPECT_EQ(d->GetState(0)->m_levelMask, 0xFFFFFFFFu);
    EXPECT_EQ(Table(1)->m_stateCount, 0);
}

// A table that does not fit its entry is refused whole, and every id then reads as the
// empty state.
TEST_F(ActorDataTest, TablesThatDoNotFitAreRefusedWhole) {
    Bytes good = datakit::StateTableBytes(ThreeStates());
    Bytes truncated(good.begin(), good.end() - 1);
    StateTableImage moreStates = ThreeStates();
    moreStates.countField = 4;
    StateTableImage hugeCount = ThreeStates();
    hugeCount.countField = 32767;
    StateTableImage longAnims = ThreeStates();
    longAnims.states[1].animCountField = 30000;
    StateTableImage longEvents = ThreeStates();
    longEvents.states[2].eventCountField = 2;
    std::vector<Bytes> entries = {truncated, datakit::StateTableBytes(moreStates), datakit::StateTableBytes(hugeCount),
                                  datakit::StateTableBytes(longAnims), datakit::StateTableBytes(longEvents),
                                  Bytes{1}, Bytes{}};
    WriteStates(entries);
    for (int entry = 0; entry <= static_cast<int>(entries.size()); ++entry) {
        SCOPED_TRACE(entry);
        auto d = Table(entry);
        EXPECT_EQ(d->m_stateCount, 0);
        ActorState* s = d->GetState(0);
        EXPECT_EQ(s->m_kind, -1);
        EXPECT_EQ(s->m_type, -1);
        EXPECT_EQ(s->m_animCount, 0);
        EXPECT_EQ(s->m_anims, nullptr);
        EXPECT_EQ(s->m_eventCount, 0);
        EXPECT_EQ(s->m_nextState, -1);
        EXPECT_EQ(s->m_deathState, -1);
    }
    // No archive at all.
    m_dir.WriteBin("sf", Bytes{});
    EXPECT_EQ(Table(0)->m_stateCount, 0);
}

// Each parameter holds 100 + its index, so a value names the parameter it came from.
KeldaRecord Numbered(int templateId, int params, std::vector<std::pair<int, int32_t>> const& set) {
    std::vector<int32_t> values(params);
    for (int p = 0; p < params; ++p) values[p] = 100 + p;
    for (auto const& s : set) values[s.first] = s.second;
    datakit::ByteWriter w;
    for (int32_t v : values) w.I32(v);
    return {templateId, w.bytes()};
}

std::vector<KeldaTemplate> AllInts() {
    return {KeldaTemplate::Packed(std::vector<uint16_t>(35, 2)), KeldaTemplate::Packed(std::vector<uint16_t>(53, 2)),
            KeldaTemplate::Packed({})};
}

TEST_F(ActorDataTest, DefinitionParametersByTemplate) {
    WriteStates({Bytes{}});
    LoadFile(datakit::KeldaFileBytes(AllInts(),
                                     {Numbered(1, 53, {{1, 3}, {2, 1}}), Numbered(0, 35, {{0, 2}, {1, 2}}),
                                      Numbered(1, 53, {{1, 2}, {2, 2}}), Numbered(2, 0, {})},
                                     {}));
    auto npc = Definition(0);
    EXPECT_EQ(npc->m_templateId, 1);
    ASSERT_EQ(npc->m_variantCount, 3);
    EXPECT_EQ(npc->m_allocVariantCount, 3);
    ASSERT_EQ(npc->m_partCount, 1);
    for (int v = 0; v < 3; ++v) {
        EXPECT_EQ(npc->m_modelIds[v][0], 100 + 3 + 3 * v);
        EXPECT_EQ(npc->m_lodDistances[v], 100 + 5 + 3 * v);
    }
    EXPECT_EQ(npc->m_stateFileId, 134);
    EXPECT_EQ(npc->m_maxLife, 137);
    EXPECT_EQ(npc->m_mass, 138);
    EXPECT_EQ(npc->m_lifeRegen, 0);
    ASSERT_EQ(npc->m_weaponParamCount, 8);
    EXPECT_EQ(npc->m_weaponParams[0], 145);
    EXPECT_EQ(npc->m_weaponParams[7], 152);

    auto two = Definition(2);  // two parts: part 0, part 1, distance per variant
    EXPECT_EQ(two->m_modelIds[1][0], 106);
    EXPECT_EQ(two->m_modelIds[1][1], 107);
    EXPECT_EQ(two->m_lodDistances[1], 108);

    auto player = Definition(1);
    EXPECT_EQ(player->m_templateId, 0);
    ASSERT_EQ(player->m_variantCount, 2);
    EXPECT_EQ(player->m_modelIds[0][0], 102);
    EXPECT_EQ(player->m_modelIds[0][1], 102);  // every part of a variant: one parameter
    EXPECT_EQ(player->m_modelIds[1][1], 103);
    EXPECT_EQ(player->m_lodDistances[1], 0);
    EXPECT_EQ(player->m_stateFileId, 112);
    EXPECT_EQ(player->m_maxLife, 118);
    EXPECT_EQ(player->m_lifeRegen, 119);
    EXPECT_EQ(player->m_mass, 134);
    ASSERT_EQ(player->m_weaponParamCount, 14);
    EXPECT_EQ(player->m_weaponParams[13], 133);

    auto other = Definition(3);
    EXPECT_EQ(other->m_templateId, 2);
    EXPECT_EQ(other->m_variantCount, 0);
    EXPECT_EQ(other->m_modelIds, nullptr);
    other->InitStates();  // nothing to request for
}

// The real templates: vectors and floats, and V and P clamped to what the tables hold even
// where a variant's parameter is a 12-byte vector.
TEST_F(ActorDataTest, VariantAndPartCountsAreClamped) {
    WriteStates({Bytes{}});
    ActorDefinition soldier;
    soldier.variantField = 9;
    soldier.partField = 0;
    soldier.size = {30, 40, 180};
    soldier.size2 = {1, 2, 3};
    soldier.heightOffsets = {12.5f, 60.0f};
    soldier.moveSpeed = 250.0f;
    ActorDefinition player;
    player.templateId = 0;
    player.variantField = 8;  // variant 5 reads the size vector's first word
    player.partField = 7;
    player.size = {7.0f, 8.0f, 9.0f};
    player.moveSpeed = 300.0f;
    ActorDefinition none;
    none.variantField = 0;
    none.partField = -3;
    LoadFile(datakit::ActorDefinitionsFile({soldier, player, none}));
    auto s = Definition(0);
    EXPECT_EQ(s->m_variantCount, 8);
    EXPECT_EQ(s->m_partCount, 1);
    EXPECT_EQ(s->m_size, C3DVector(30, 40, 180));
    EXPECT_EQ(s->m_size2, C3DVector(1, 2, 3));
    EXPECT_FLOAT_EQ(s->m_heightOffsets[1], 60.0f);
    EXPECT_FLOAT_EQ(s->m_moveSpeed, 250.0f);
    auto p = Definition(1);
    EXPECT_EQ(p->m_variantCount, 8);
    EXPECT_EQ(p->m_partCount, 4);
    EXPECT_EQ(p->m_size, C3DVector(7, 8, 9));
    EXPECT_FLOAT_EQ(p->m_moveSpeed, 300.0f);
    float firstWord = 7.0f;
    EXPECT_EQ(std::memcmp(&p->m_modelIds[5][3], &firstWord, 4), 0);
    auto n = Definition(2);
    EXPECT_EQ(n->m_variantCount, 1);
    EXPECT_EQ(n->m_partCount, 1);
}

TEST_F(ActorDataTest, LevelModelSubstitutions) {
    struct Case {
        int level, model, npc, player;
    } cases[] = {
        {1, 6, 11, 6},  {1, 10, 15, 10}, {1, 29, 38, 29}, {1, 30, 39, 30}, {1, 11, 11, 11}, {1, 33, 33, 33},
        {14, 7, 12, 7}, {2, 6, 6, 6},    {2, 29, 29, 29}, {5, 33, 33, 36}, {5, 6, 6, 6},
    };
    ActorData d;
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " model " << c.model);
        game->m_levelId = c.level;
        int npc = c.model, player = c.model;
        d.GetCorrectModelForNPC(&npc);
        d.GetCorrectModelForMCJeep(&player);
        EXPECT_EQ(npc, c.npc);
        EXPECT_EQ(player, c.player);
    }
    // Through the loader: a computer-controlled definition naming model 6 on level 1.
    WriteStates({Bytes{}});
    LoadFile(datakit::KeldaFileBytes(AllInts(), {Numbered(1, 53, {{1, 1}, {2, 1}, {3, 6}})}, {}));
    game->m_levelId = 1;
    EXPECT_EQ(Definition(0)->m_modelIds[0][0], 11);
}

// Record 8 reads state table 4 on the four levels that swap it, its own elsewhere.
TEST_F(ActorDataTest, RecordEightTakesTableFourOnSwappedLevels) {
    auto table = [](int states) {
        StateTableImage t;
        t.states.resize(states);
        return datakit::StateTableBytes(t);
    };
    WriteStates({table(1), table(2), table(3), table(4), table(5), table(6)});
    std::vector<KeldaRecord> records;
    for (int r = 0; r < 9; ++r) records.push_back(Numbered(1, 53, {{1, 1}, {2, 1}, {34, 2}}));
    LoadFile(datakit::KeldaFileBytes(AllInts(), records, {}));
    struct Case {
        int level, record, states;
    } cases[] = {{1, 8, 5}, {10, 8, 5}, {13, 8, 5}, {14, 8, 5}, {2, 8, 3}, {0, 8, 3}, {1, 7, 3}};
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " record " << c.record);
        game->m_levelId = c.level;
        EXPECT_EQ(Definition(c.record)->m_stateCount, c.states);
    }
}

TEST_F(ActorDataTest, AnimationRequestsFollowTheLevelBit) {
    StateRecord onLevel3;
    onLevel3.anims = {20, 21, 22};
    onLevel3.extraAnims = {30};
    onLevel3.fpAnims = {40, 41};
    onLevel3.levelMask = 1u << 3;
    StateRecord elsewhere;
    elsewhere.anims = {50};
    elsewhere.extraAnims = {51};
    elsewhere.levelMask = ~(1u << 3);
    WriteStates({datakit::StateTableBytes({{onLevel3, elsewhere}, std::nullopt})});
    ActorDefinition npc;
    npc.variantField = 1;
    npc.partField = 2;
    npc.models = {{60, 61}};
    ActorDefinition player;
    player.templateId = 0;
    player.variantField = 2;
    player.partField = 1;
    player.models = {{70}, {71}};
    LoadFile(datakit::ActorDefinitionsFile({npc, player}));

    struct Case {
        int level;
        bool mc;
        std::vector<std::pair<int, int>> bound;  // animation, model
        std::vector<int> unrequested;
    } cases[] = {
        {3, false, {{20, 60}, {21, 61}, {22, 60}, {30, 60}}, {40, 41, 50, 51}},
        {3, true, {{20, 70}, {21, 70}, {30, 70}, {40, 71}, {41, 71}}, {50, 51}},
        {4, false, {{50, 60}, {51, 60}}, {20, 30}},
        {32, false, {}, {20, 30, 50, 51}},
        {32, true, {}, {20, 30, 40, 50, 51}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << (c.mc ? " player" : " npc"));
        delete game->m_animMgr;
        game->m_animMgr = new GLObjAnimMgr();
        game->m_levelId = c.level;
        auto d = Definition(c.mc ? 1 : 0);
        if (c.mc) {
            d->InitMCStates();
        } else {
            d->InitStates();
        }
        for (auto const& b : c.bound) {
            EXPECT_TRUE(game->m_animMgr->IsRequested(b.first)) << b.first;
            EXPECT_TRUE(game->m_animMgr->IsAnimationForGeometry(b.first, b.second)) << b.first << " " << b.second;
        }
        for (int a : c.unrequested) EXPECT_FALSE(game->m_animMgr->IsRequested(a)) << a;
    }
}

// The sample definitions and tables read back on level 1 with what the actors rely on.
TEST_F(ActorDataTest, SampleDefinitionsAndTablesReadBack) {
    namespace sa = datakit::sampleactors;
    WriteStates(datakit::SampleStateTables());
    LoadFile(datakit::SampleActorDefinitionsFile());
    ASSERT_EQ(file.GetEntityCount(), sa::kDefinitionCount);
    EXPECT_EQ(file.GetEntityCount(0), 3);   // the player's soldier: his side, the other side, a Japanese map
    game->m_levelId = 1;
    std::vector<std::unique_ptr<ActorData>> defs;
    for (int r = 0; r < sa::kDefinitionCount; ++r) defs.push_back(Definition(r));
    EXPECT_EQ(defs[0]->m_templateId, 0);
    EXPECT_EQ(defs[0]->m_modelIds[1][0], sa::kArmsModel);
    for (int r : {1, 2}) {   // the other side's player wears the enemy's uniform, with his moves
        EXPECT_EQ(defs[r]->m_templateId, 0);
        EXPECT_EQ(defs[r]->m_modelIds[0][0], sa::kEnemyModel);
        EXPECT_EQ(defs[r]->m_stateCount, sa::kSoldierStateCount);
    }
    for (int r : {3, 4}) {
        ASSERT_EQ(defs[r]->m_variantCount, 3);
        EXPECT_EQ(defs[r]->m_modelIds[2][0], sa::kSoldierLowModel);
        EXPECT_EQ(defs[r]->m_lodDistances[2], 3000);
    }
    for (auto const& d : defs) {
        for (int v = 0; v < d->m_variantCount; ++v) {
            int model = d->m_modelIds[v][0];
            EXPECT_TRUE(model < 6 || (model > 10 && model != 29 && model != 30)) << model;  // untouched by level 1
        }
    }
    EXPECT_EQ(defs[0]->m_stateCount, sa::kSoldierStateCount);
    EXPECT_EQ(defs[8]->m_stateCount, sa::kSoldierStateCount);  // table 4 on level 1
    EXPECT_EQ(defs[7]->m_stateCount, sa::kStandInStateCount);

    ActorData& soldier = *defs[3];
    struct Case {
        int id, kind, type, next;
    } cases[] = {{8, 1, 2, -1}, {16, 0, 3, 0},  {17, 16, 0, 0}, {19, 8, 4, 20}, {20, 9, 6, -1}, {21, 0, 6, -1},
                 {22, 0, 0, 0}, {23, 8, 4, 20}, {24, 7, 4, 0},  {296, 0, 7, 0}, {361, 0, 0, -1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.id);
        ActorState* s = soldier.GetState(c.id);
        EXPECT_EQ(s->m_kind, c.kind);
        EXPECT_EQ(s->m_type, c.type);
        EXPECT_EQ(s->m_nextState, c.next);
        EXPECT_GT(s->m_animCount, 0);
    }
    EXPECT_FALSE(soldier.GetState(16)->m_rootMotion) << "the vault is carried by its jump length";
    EXPECT_EQ(soldier.GetState(0)->m_reloadState, 17);
    // 19 and 23 are the soldier's dying rows: entering either slows the whole game to half
    // speed until he is back on his feet. No row reloads into them (a reload there left every
    // level at half speed from the first reload on, the player and the enemies alike).
    for (int id = 0; id < sa::kSoldierStateCount; ++id) {
        ActorState* s = soldier.GetState(id);
        EXPECT_NE(s->m_reloadState, 19) << id;
        EXPECT_NE(s->m_reloadState, 23) << id;
    }
    EXPECT_EQ(soldier.GetState(0)->m_hurtState, 24);
    // Idle walks forward, back, left or right on those keys (kind 0, codes 10 to 13), each
    // walk along its own direction; a walk stands on the release of every movement key.
    ActorState* idle = soldier.GetState(0);
    const struct {
        int key, walk;
        float direction;
    } walks[] = {{10, 8, 0.0f}, {11, 11, 180.0f}, {12, 12, 90.0f}, {13, 13, -90.0f}};
    for (int w = 0; w < 4; ++w) {
        SCOPED_TRACE(walks[w].walk);
        EXPECT_EQ(idle->m_eventKeys[w], walks[w].key);
        EXPECT_EQ(idle->m_eventTargets[w], walks[w].walk);
        ActorState* walk = soldier.GetState(walks[w].walk);
        EXPECT_EQ(walk->m_kind, 1);
        EXPECT_FLOAT_EQ(walk->m_dirOffset, walks[w].direction);
        EXPECT_EQ(walk->m_eventKeys[walk->m_eventCount - 1], 3 * 256 + 22);
        EXPECT_EQ(walk->m_eventTargets[walk->m_eventCount - 1], 0);
    }
    EXPECT_EQ(soldier.GetState(243)->m_soundTime, 100);
    // High cover is entered on the left (102) or the right (103).
    EXPECT_EQ(soldier.GetState(102)->m_side, 0);
    EXPECT_EQ(soldier.GetState(103)->m_side, 1);
    // Behind a low cover (29 left, 30 right) the fire key raises him into the shot from it (45,
    // 46: an attack, on its side), held while the key is; its release takes him down again.
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        ActorState* cover = soldier.GetState(29 + side);
        ActorState* shot = soldier.GetState(45 + side);
        ASSERT_GE(cover->m_eventCount, 1);
        EXPECT_EQ(cover->m_eventKeys[0], 19);
        EXPECT_EQ(cover->m_eventTargets[0], 45 + side);
        EXPECT_EQ(shot->m_type, 1);
        EXPECT_EQ(shot->m_side, side);
        EXPECT_EQ(shot->m_nextState, 29 + side);
        ASSERT_EQ(shot->m_eventCount, 2);
        EXPECT_EQ(shot->m_eventKeys[1], 3 * 256 + 19);
        EXPECT_EQ(shot->m_eventTargets[1], 29 + side);
    }
    soldier.InitStates();
    EXPECT_TRUE(game->m_animMgr->IsAnimationForGeometry(sa::kVault, sa::kEnemyModel));
    defs[0]->InitMCStates();
    EXPECT_TRUE(game->m_animMgr->IsAnimationForGeometry(sa::kArmsIdle, sa::kArmsModel));
}

}  // namespace
