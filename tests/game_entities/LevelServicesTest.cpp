// The level services: segment queries against the level's collision geometry, pool spawns,
// the control switch, the countdown and the sound-frequency glide.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/entities/CollisionGeometry.h"
#include "game/entities/KeldaFile.h"
#include "game/entities/MC.h"
#include "game/scripting/PathManager.h"
#include "game/scripting/ScriptData.h"
#include "game/scripting/ScriptState.h"
#include "game/scripting/Trigger.h"
#include "game/sound/cSoundMngSDL.h"
#include "platform/BufferStream.h"
#include "tests/support/MainFixture.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/KeldaWriter.h"

namespace {

// One collision-geometry record (template 2): a box of the given size with its bottom at z.
std::unique_ptr<CollisionGeometry> Box(int index, float x, float y, float z, float sx, float sy, float sz,
                                       int kind = CollisionGeometry::KIND_OBSTACLE) {
    datakit::ByteWriter w;
    // The fields follow the packed template below one by one: three integers and a flag, the
    // position, a float, ten integers with the kind as the third, and the size. A change to one
    // needs the same change to the other.
    w.I32(0).I32(0).I32(0).I32(1);
    w.F32(x).F32(y).F32(z).F32(0.0f);
    w.I32(0).I32(0).I32(kind).I32(0).I32(0).I32(0).I32(1);
    w.I32(0).I32(0).I32(0);
    w.F32(sx).F32(sy).F32(sz);
    auto const tmpl = datakit::KeldaTemplate::Packed({2, 2, 2, 1, 1024, 4, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1024});
    // The two empty templates in front give the geometry template the number 2, which the record
    // refers to.
    auto bytes = datakit::KeldaFileBytes(
        {datakit::KeldaTemplate::Packed({}), datakit::KeldaTemplate::Packed({}), tmpl}, {{2, w.bytes()}}, {});
    BufferStream s(1, static_cast<int>(bytes.size()), bytes.data());
    KeldaFile file;
    EXPECT_TRUE(file.Load(s));
    std::unique_ptr<CollisionGeometry> g(new CollisionGeometry(&file, 0));
    // Each file holds a single record, so the record index is 0 every time. The level index is set
    // separately because it is what the segment queries return.
    g->m_levelIndex = index;
    return g;
}

class LevelServices : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        paths.reset(new PathManager());
        game->m_pathManager = paths.get();
    }
    // Tests hand the game pointers to local tables and actors, which are gone by now, so they are
    // cleared before the game is destroyed.
    void TearDown() override {
        game->m_pathManager = nullptr;
        game->m_entities = nullptr;
        game->m_entityTableSize = 0;
        game->m_player = nullptr;
        game->m_mc = nullptr;
        game.reset();
        MainTest::TearDown();
    }
    // Adds a geometry at the end of the list, which fixes the order in which queries meet it. Both
    // counts are kept equal, so every geometry lies in the counted range. The manager gets a raw
    // pointer while the fixture keeps ownership.
    void File(std::unique_ptr<CollisionGeometry> g) {
        paths->m_collidables[paths->m_collidableCountAll++] = g.get();
        paths->m_collidableCount = paths->m_collidableCountAll;
        geometries.push_back(std::move(g));
    }

    std::unique_ptr<RecordingMain> game;
    std::unique_ptr<PathManager> paths;
    std::vector<std::unique_ptr<CollisionGeometry>> geometries;
};

TEST_F(LevelServices, SegmentQueriesFindTheFirstOrTheClosestCandidate) {
    // List order: the far wall (index 7) before the near one (index 3), both across the x axis.
    File(Box(7, 400.0f, 0.0f, 0.0f, 20.0f, 200.0f, 100.0f));
    File(Box(3, 200.0f, 0.0f, 0.0f, 20.0f, 200.0f, 100.0f));
    // A 50 x 50 pillar at x = 600 and a low wall at x = 800.
    File(Box(9, 600.0f, 0.0f, 0.0f, 50.0f, 50.0f, 100.0f));

    // At z 50 the segment runs below the tops at 100 and crosses the far wall, the near wall and
    // the pillar.
    C3DVector from(0.0f, 0.0f, 50.0f), to(700.0f, 0.0f, 50.0f);
    // The result is the level index, not the position in the list: the far wall is entry 0 and
    // reports 7.
    EXPECT_EQ(7, game->isSegmentColliding(from, to, 0, -1, -1, -1)) << "first candidate in list order";
    // The wall spans x 390 to 410, and the tolerance of 10 accepts either side.
    EXPECT_NEAR(400.0f, game->m_hitPoint.x, 10.0f + 1e-3f) << "a side of the far wall";
    // Compares all candidates instead of stopping at the first, so the near wall wins although it
    // is filed later. Its front side is at 200 - 20 / 2 = 190.
    EXPECT_EQ(3, game->isSegmentCollidingClosestPoint(from, to, 0, -1, -1, -1));
    EXPECT_NEAR(190.0f, game->m_hitPoint.x, 1e-3f);
    // Faces 0 to 3 are the four sides; the top has its own number, 5, in the next test.
    EXPECT_GE(game->m_hitFace, 0);
    EXPECT_LE(game->m_hitFace, 3);

    // minSize: the 50-wide pillar is skipped with 50, found with -1.
    C3DVector past(500.0f, 0.0f, 50.0f), beyond(700.0f, 0.0f, 50.0f);
    // This shorter segment meets the pillar and neither wall. A width equal to the minimum is
    // still skipped, so 50 rejects a 50-wide pillar, and -1 turns the filter off.
    EXPECT_EQ(-1, game->isSegmentColliding(past, beyond, 0, -1, -1, 50));
    EXPECT_EQ(9, game->isSegmentColliding(past, beyond, 0, -1, -1, -1));

    // Flag 0x08 with a negative box index filters nothing (no boxes exist either).
    EXPECT_EQ(9, game->isSegmentColliding(past, beyond, 0x08, -1, 4, -1));

    // A segment over the walls' tops misses; nothing hit leaves the hit cleared.
    C3DVector high(0.0f, 0.0f, 150.0f), highEnd(700.0f, 0.0f, 150.0f);
    EXPECT_EQ(-1, game->isSegmentCollidingClosestPoint(high, highEnd, 0, -1, -1, -1));
    // The earlier queries left a face and a point behind, so a miss has to reset both rather than
    // just return -1.
    EXPECT_EQ(-1, game->m_hitFace);
    EXPECT_EQ(C3DVector(0.0f, 0.0f, 0.0f), game->m_hitPoint);
}

TEST_F(LevelServices, AVerticalSegmentHitsTheTopWithFlag4) {
    File(Box(5, 100.0f, 100.0f, 0.0f, 40.0f, 40.0f, 30.0f));
    // The box spans 80 to 120 on x and y and 0 to 30 on z. The segment drops through the top and
    // ends inside at z 10, so it crosses no side and is found only when the top is tested.
    C3DVector from(105.0f, 95.0f, 100.0f), to(105.0f, 95.0f, 10.0f);
    EXPECT_EQ(-1, game->isSegmentColliding(from, to, 0, -1, -1, -1)) << "sides only";
    EXPECT_EQ(5, game->isSegmentColliding(from, to, 0x04, -1, -1, -1));
    // This 5 is the number of the top face; that the geometry's level index is also 5 is a
    // coincidence.
    EXPECT_EQ(5, game->m_hitFace);
    EXPECT_NEAR(30.0f, game->m_hitPoint.z, 1e-3f);
    EXPECT_EQ(5, game->isSegmentCollidingClosestPoint(from, to, 0x04, -1, -1, -1));
}

TEST_F(LevelServices, ClosestPointOfOneGeometryChecksItsSlot) {
    // The level index 1 matches the slot the wall takes in the table below.
    auto wall = Box(1, 200.0f, 0.0f, 0.0f, 20.0f, 200.0f, 100.0f);
    Entity* table[3] = {nullptr, wall.get(), nullptr};
    game->m_entities = table;
    game->m_entityTableSize = 3;
    C3DVector from(0.0f, 0.0f, 50.0f), to(400.0f, 0.0f, 50.0f);
    // A recognisable value that no query would produce here, so any write to the output shows.
    C3DVector const untouched(-1.0f, -2.0f, -3.0f);
    // One index below the table, two empty slots and one index past the end: each must leave the
    // caller's point as it was.
    for (int index : {-1, 0, 2, 3}) {
        C3DVector point = untouched;
        game->getSegmentCollidingClosestPoint(from, to, index, point);
        EXPECT_EQ(untouched, point) << "slot " << index;
    }
    C3DVector point = untouched;
    game->getSegmentCollidingClosestPoint(from, to, 1, point);
    EXPECT_NEAR(190.0f, point.x, 1e-3f);
}

TEST_F(LevelServices, SpawnsWithoutAPoolKindGiveNull) {
    // No pool kinds are set up yet, so the lookup finds nothing and both spawns give null.
    EXPECT_EQ(-1, game->GetEnemyTypeStartPos(3));
    EXPECT_EQ(nullptr, game->SpawnAINPC(0, 3));
    EXPECT_EQ(nullptr, game->SpawnMPNPC(3, 0));

    // Kinds by definition: the start is the previous kind's end.
    game->m_poolKindCount = 2;
    // Each entry pairs a definition with the end of its range. Definition 5 ends at 4, so
    // definition 3 starts at 4 and ends at 9. The order of the entries matters, because a start is
    // taken from the entry before.
    game->m_poolKinds[0] = {5, 4};
    game->m_poolKinds[1] = {3, 9};  // category 3 is a soldier of definition 3
    EXPECT_EQ(4, game->GetEnemyTypeStartPos(3));
    EXPECT_EQ(9, game->GetEnemyTypeEndPos(3));
    EXPECT_EQ(nullptr, game->SpawnAINPC(0, 3)) << "no pool and no waypoint";
}

TEST_F(LevelServices, SwitchControlAndFindMCActor) {
    MC soldier;
    MC other;
    soldier.m_templateId = 0;
    other.m_templateId = 0;
    // Different x values make it visible which actor was moved to the other.
    soldier.m_pos->x = 10.0f;
    other.m_pos->x = 99.0f;
    game->m_player = &soldier;
    soldier.m_isControlled = true;

    // A null target still takes control away from the current actor but leaves it as the player,
    // so m_player can point at an actor that is not controlled.
    game->SwitchControl(nullptr, true);
    EXPECT_FALSE(soldier.m_isControlled) << "the current actor is released";
    EXPECT_EQ(&soldier, game->m_player) << "and nothing else happens";

    // The position is copied from the new actor to the old one, so the soldier goes from 10 to 99
    // and the new actor stays where it is.
    game->SwitchControl(&other, true);
    EXPECT_EQ(&other, game->m_player);
    EXPECT_EQ(static_cast<MC*>(&other), game->m_mc);
    EXPECT_TRUE(other.m_isControlled);
    EXPECT_EQ(99.0f, soldier.m_pos->x) << "the previous actor is placed at the new one";

    // FindMCActor takes the last controlled player actor of the table.
    Entity* table[3] = {&other, nullptr, &soldier};
    game->m_entities = table;
    game->m_entityTableSize = 3;
    // Now both actors are flagged as controlled. The soldier is later in the table and wins, the
    // other one loses its flag, and the null slot between them is skipped.
    soldier.m_isControlled = true;
    game->FindMCActor();
    EXPECT_EQ(&soldier, game->m_player);
    EXPECT_FALSE(other.m_isControlled);
}

// An empty body runs one pass per run and finishes at its end: the shared timeline shows
// whether the countdown ran it (its time moves by the frame).
const ScriptBody kEmptyBody = {nullptr, 0, 0, 5, "countdown"};

TEST_F(LevelServices, ACountdownOfZeroRunsOnTheNextUpdate) {
    // Only entry 5 has a body, so the table needs six entries for that script number to be valid.
    const ScriptBody* bodies[6] = {};
    bodies[5] = &kEmptyBody;
    RegisterLevelScripts(SCRIPT_TABLE_TRIGGER, bodies, 6);
    ScriptState& timeline = *game->m_scriptStates[0];
    game->m_frameTime = 40;
    // Setting the countdown does not run the script, even with a time of 0; that is left to the
    // next update.
    game->SetCountdownTimer(0, 5);
    EXPECT_EQ(ScriptState::STATE_IDLE, timeline.m_state);
    game->UpdateCountdownTimer();
    EXPECT_TRUE(timeline.isFinished());
    EXPECT_EQ(40, timeline.m_time);
    EXPECT_EQ(-1, game->m_countdownScript) << "a finished script ends the countdown";
    // The update tests the time before it subtracts the frame: 0 is due, the script runs, and then
    // 0 - 40 = -40 is stored.
    EXPECT_EQ(-40, game->m_countdownTime);
    // With the script number back at -1 nothing is due, although the stored time is negative.
    game->UpdateCountdownTimer();
    EXPECT_EQ(40, timeline.m_time) << "no second run";

    game->SetCountdownTimer(100, 5);
    game->UpdateCountdownTimer();  // 100 -> 60
    game->UpdateCountdownTimer();  // 60 -> 20
    game->UpdateCountdownTimer();  // 20 -> -20
    // The third update found 20 still left and then went to -20, so the script has not run yet.
    // The next update sees the negative time and runs it, one frame after the crossing.
    EXPECT_EQ(ScriptState::STATE_IDLE, timeline.m_state);
    game->UpdateCountdownTimer();
    EXPECT_TRUE(timeline.isFinished());
    Trigger::InitLevelScripts(0);
}

TEST_F(LevelServices, FrequencyGlideAndDamageEffect) {
    struct Case {
        int maxLife, life, frequency;
    };
    // Threshold = max x 30 / 100 in integers; below it 7400 x life / threshold + 600.
    const Case cases[] = {
        {100, 100, 8000}, {100, 31, 8000}, {100, 30, 8000}, {100, 15, 4300}, {100, 0, 600},
        {100, -5, 600},   // negative life counts as 0
        {3, 0, 8000},     // threshold 0: no effect
    };
    // With a maximum of 100 the threshold is 30. Life 15 gives 7400 x 15 / 30 + 600 = 4300, and
    // life 30 gives 8000, so there is no jump at the threshold. A maximum of 3 gives 90 / 100 = 0,
    // which must be caught before the division.
    for (Case const& c : cases) {
        EXPECT_EQ(c.frequency, Main::DamageFrequency(c.maxLife, c.life)) << c.maxLife << "/" << c.life;
    }

    ASSERT_NE(nullptr, game->m_soundMgr);
    game->ResetSoundEffects();
    EXPECT_EQ(8000, game->m_soundMgr->GetFrequency());
    // The glide advances by the clamped frame time, so one update moves it by 10 x 100 = 1000,
    // from 8000 to 7000.
    game->m_clampedFrameTime = 100;
    game->ChangeFrequency(4000, 400);  // rate 10 per msec
    game->UpdateChangeFrequency();
    EXPECT_EQ(7000, game->m_soundMgr->GetFrequency());
    // Three of these five updates reach 4000; the other two show that the glide does not run past
    // its target.
    for (int i = 0; i < 5; ++i) game->UpdateChangeFrequency();
    EXPECT_EQ(4000, game->m_soundMgr->GetFrequency());
    EXPECT_TRUE(game->m_frequencyChange.active) << "the glide stays at its target";

    // A duration of 0 gives no usable rate, so the frequency is set directly, and the following
    // update must not move it.
    game->ChangeFrequency(6000, 0);
    EXPECT_EQ(6000, game->m_soundMgr->GetFrequency()) << "no time: at once";
    game->UpdateChangeFrequency();
    EXPECT_EQ(6000, game->m_soundMgr->GetFrequency());
    game->ResetSoundEffects();
    EXPECT_FALSE(game->m_frequencyChange.active);
}

}  // namespace

namespace {

// The soldier's level record as the level start reads it: position, yaw - 90, start flag.
TEST(PlayerRecord, TheSoldierReadsPositionYawAndStartFlag) {
    // Both flag values are read, so a control state that ignored the record would fail one of the
    // two rounds.
    for (int start : {0, 1}) {
        datakit::ByteWriter w;
        // An integer, the position, the yaw, three integers and the start flag, in the order of
        // the template below.
        w.I32(0).F32(120.0f).F32(-40.0f).F32(8.0f).F32(30.0f).I32(0).I32(0).I32(3).I32(start);
        auto const tmpl = datakit::KeldaTemplate::Packed({2, 1024, 4, 2, 2, 2, 1});
        auto bytes = datakit::KeldaFileBytes({tmpl}, {{0, w.bytes()}}, {});
        BufferStream s(1, static_cast<int>(bytes.size()), bytes.data());
        KeldaFile file;
        ASSERT_TRUE(file.Load(s));
        MC soldier(&file, 0);
        EXPECT_EQ(0, soldier.m_templateId);
        EXPECT_EQ(C3DVector(120.0f, -40.0f, 8.0f), *soldier.m_pos);
        // The record's yaw of 30 becomes 30 - 90 = -60, and camera and body start out with the
        // same angle.
        EXPECT_EQ(-60.0f, soldier.m_cameraYaw);
        EXPECT_EQ(-60.0f, soldier.m_bodyYaw);
        EXPECT_EQ(start != 0, soldier.m_isControlled);
    }
}

}  // namespace
