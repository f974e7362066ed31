// The simple level objects: checkpoints, sound triggers, static scene objects and the
// level settings, each built from a written level-entity file.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "game/entities/CheckPoint.h"
#include "game/entities/KeldaFile.h"
#include "game/entities/LevelInitData.h"
#include "game/entities/MCActor.h"
#include "game/entities/SoundTrigger.h"
#include "game/entities/StaticObject.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneObject.h"
#include "platform/BufferStream.h"
#include "support/MainFixture.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/KeldaWriter.h"

namespace {

using datakit::Bytes;
using datakit::ByteWriter;
using datakit::KeldaRecord;
using datakit::KeldaTemplate;

// Base type codes: 4-byte int, float and flag; 12-byte vector.
const uint16_t I = 2, F = 4, B = 1, V = 1024;

// The ids double as indices into the table that Templates() builds, so kTemplates has to stay one
// above the highest id, here 24 + 1.
enum { kStatic = 18, kSettings = 20, kSound = 21, kCheckpoint = 24, kTemplates = 25 };

// Values shared by checkpoint and sound trigger records. The p numbers are the parameter numbers
// in the box template. The defaults give an enabled 20 x 20 x 10 box at the origin, where SetUp
// also puts the player, so a test that changes no position starts inside it.
struct BoxRecord {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float yaw = 0.0f;
    float sx = 20.0f, sy = 20.0f, sz = 10.0f;
    bool enabled = true;
    int32_t p5 = 0, p6 = 0;
    bool p9 = false;
    int32_t p10 = 0, p11 = 0;
};

// Has to write the parameters in the order of the box template in Templates(). A vector takes
// three floats and a flag a whole int, so the 12 parameters become 16 values, or 64 bytes.
// Parameters 7 and 8 are written as 0.
Bytes BoxValues(BoxRecord const& r) {
    ByteWriter w;
    w.I32(0).F32(r.x).F32(r.y).F32(r.z).F32(r.yaw).F32(r.sx).F32(r.sy).F32(r.sz);
    w.I32(r.enabled ? 1 : 0).I32(r.p5).I32(r.p6).I32(0).I32(0).I32(r.p9 ? 1 : 0).I32(r.p10).I32(r.p11);
    return w.bytes();
}

// Follows the static template {I, I, V, F, I, B}: 8 values of 4 bytes. The model index is
// parameter 1 and the loop flag parameter 5.
Bytes StaticValues(int32_t modelIdx, float x, float y, float z, float yaw, bool loop) {
    ByteWriter w;
    w.I32(0).I32(modelIdx).F32(x).F32(y).F32(z).F32(yaw).I32(0).I32(loop ? 1 : 0);
    return w.bytes();
}

// Parameters 0..28 of the level settings; 17 and 19 are floats, the rest ints.
Bytes SettingsValues(std::vector<int32_t> const& ints, float spin1, float spin2) {
    // The vector needs 29 entries, as it is indexed by parameter number without a check. Entries
    // 17 and 19 are ignored because the two floats take their places.
    ByteWriter w;
    for (int p = 0; p <= 28; ++p) {
        if (p == 17) w.F32(spin1);
        else if (p == 19) w.F32(spin2);
        else w.I32(ints[p]);
    }
    return w.bytes();
}

std::vector<KeldaTemplate> Templates() {
    // Ids without a layout of their own get an empty template, so a record's template id can index
    // the table directly.
    std::vector<KeldaTemplate> t(kTemplates, KeldaTemplate::Packed({}));
    KeldaTemplate box = KeldaTemplate::Packed({I, V, F, V, B, I, I, I, I, B, I, I});
    t[kCheckpoint] = box;
    t[kSound] = box;
    t[kStatic] = KeldaTemplate::Packed({I, I, V, F, I, B});
    std::vector<uint16_t> settings(29, I);
    settings[17] = F;
    settings[19] = F;
    t[kSettings] = KeldaTemplate::Packed(settings);
    return t;
}

// Groups are handed on by the file; the tests are their last owner.
std::unique_ptr<KeldaFile> LoadFile(std::vector<KeldaRecord> const& records) {
    // The expectation on the load does not stop a test: after a failed load the file is still
    // returned and the test goes on with it. Stream mode 1 is the one used for reading here; the
    // save test writes with mode 2.
    Bytes bytes = datakit::KeldaFileBytes(Templates(), records, {});
    std::unique_ptr<KeldaFile> file(new KeldaFile());
    BufferStream s(1, static_cast<int>(bytes.size()), bytes.data());
    EXPECT_TRUE(file->Load(s));
    return file;
}

class Soldier : public MCActor {
public:
    Soldier() : MCActor(KIND_SOLDIER, 99) {}
    void RenderCrossHair(bool) override {}
};

// A game object with a controlled soldier standing as a small cylinder.
class LevelObjectsTest : public MainTest {
protected:
    // The player is made after the game object and released before it in TearDown. Frame time 16
    // and level id 4 are numbers the tests count on: the sound delay falls by 16 per update, and a
    // checkpoint saves level 4.
    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        player.reset(new Soldier());
        game->m_player = player.get();
        game->m_frameTime = 16;
        game->m_levelId = 4;
        PlacePlayer(0.0f, 0.0f, 0.0f);
    }
    void TearDown() override {
        // The scene and the definitions file are locals of a test body and are already gone when
        // TearDown runs. Their pointers are cleared so that the game object is not destroyed while
        // still pointing at them.
        game->m_player = nullptr;
        game->m_sceneMgr = nullptr;
        game->m_definitionsFile = nullptr;
        player.reset();
        game.reset();
        MainTest::TearDown();
    }
    void PlacePlayer(float x, float y, float z) {
        // The position is set before the collision data is built from it. Moving the player with
        // m_pos alone would skip that rebuild, so these tests move him through this method.
        player->m_pos->Set(x, y, z);
        C3DVector size(2.0f, 0.0f, 6.0f);
        player->InitCollisionData(Entity::COLLISION_CYLINDER, player->m_pos, &size, 0.0f);
    }

    std::unique_ptr<RecordingMain> game;
    std::unique_ptr<Soldier> player;
};

TEST_F(LevelObjectsTest, CheckpointReadsItsBoxAndFiresOnceOnItsParityFrame) {
    BoxRecord r;
    r.x = 100.0f;
    r.yaw = 90.0f;
    r.sx = 40.0f;
    r.sy = 10.0f;
    r.p5 = 1;
    // The sound record only fills slot 0. It gives the checkpoint index 1, on which both its frame
    // parity and the saved checkpoint id depend.
    auto file = LoadFile({{kSound, BoxValues(BoxRecord())}, {kCheckpoint, BoxValues(r)}});
    CheckPoint cp(file.get(), 1);  // odd index: tests on even frames
    EXPECT_EQ(kCheckpoint, cp.m_templateId);
    EXPECT_EQ(C3DVector(100.0f, 0.0f, 0.0f), *cp.m_pos);
    EXPECT_EQ(C3DVector(40.0f, 10.0f, 10.0f), *cp.m_extent);
    EXPECT_EQ(Entity::COLLISION_BOX, cp.m_collisionType);
    EXPECT_EQ(8, cp.m_cornerCount);
    EXPECT_TRUE(cp.m_enabled);
    EXPECT_EQ(1, cp.m_checkpointType);

    // Turned by 90 degrees the long side runs along y: (100, 15) is inside, (115, 0) not.
    PlacePlayer(115.0f, 0.0f, 0.0f);
    // Frame 2 and index 1 differ in parity, so the box really is tested here and the miss comes
    // from the position. If the yaw were ignored, the results for (115, 0) and (100, 15) would
    // swap.
    game->m_frameCounter = 2;
    cp.Update();
    EXPECT_TRUE(cp.m_enabled);
    EXPECT_EQ(-1, game->m_savedLevelId);

    PlacePlayer(100.0f, 15.0f, 0.0f);
    game->m_frameCounter = 3;  // same parity as the index: not this checkpoint's frame
    cp.Update();
    EXPECT_TRUE(cp.m_enabled);
    PlacePlayer(100.0f, 15.0f, 30.0f);  // above the box
    game->m_frameCounter = 4;
    cp.Update();
    EXPECT_TRUE(cp.m_enabled);

    // The frame counter is still 4, so compared with the update before only the height has
    // changed. That shows the earlier miss was due to z = 30 and not to the frame.
    PlacePlayer(100.0f, 15.0f, 0.0f);
    cp.Update();
    EXPECT_FALSE(cp.m_enabled);
    EXPECT_EQ(4, game->m_savedLevelId);
    // The saved id is the record's index in the level file. Type 1 saves the game but leaves the
    // mission open, unlike TYPE_FINAL in the next test.
    EXPECT_EQ(1, game->m_savedCheckpointId);
    EXPECT_FALSE(game->m_missionCompleted);

    // Disabled for good: it does not save again.
    game->m_savedLevelId = -1;
    // Frame 6 is again one of its frames and the player still stands inside, so the cleared
    // m_enabled is all that holds back a second save.
    game->m_frameCounter = 6;
    cp.Update();
    EXPECT_EQ(-1, game->m_savedLevelId);
}

TEST_F(LevelObjectsTest, FinalCheckpointCompletesTheMissionAndNothingFiresWithoutAPlayerOrWhileInactive) {
    BoxRecord r;
    r.p5 = CheckPoint::TYPE_FINAL;
    auto file = LoadFile({{kCheckpoint, BoxValues(r)}});
    // Index 0 is tested on odd frames. The counter stays at 1 throughout, so parity explains none
    // of the misses below.
    game->m_frameCounter = 1;

    CheckPoint inactive(file.get(), 0);
    inactive.m_active = false;
    inactive.Update();
    EXPECT_TRUE(inactive.m_enabled);

    game->m_player = nullptr;
    CheckPoint cp(file.get(), 0);
    // An update without a player must leave the checkpoint enabled and not use it up: the same
    // object fires below as soon as the player is back.
    cp.Update();
    EXPECT_TRUE(cp.m_enabled);
    EXPECT_FALSE(game->m_missionCompleted);

    game->m_player = player.get();
    cp.Update();
    EXPECT_FALSE(cp.m_enabled);
    EXPECT_EQ(0, game->m_savedCheckpointId);
    EXPECT_TRUE(game->m_missionCompleted);

    // A record whose enabled flag is off never fires.
    r.enabled = false;
    auto off = LoadFile({{kCheckpoint, BoxValues(r)}});
    // The checkpoint above has set this flag, so it is cleared first; otherwise the last
    // expectation could not tell the two apart.
    game->m_missionCompleted = false;
    CheckPoint disabled(off.get(), 0);
    disabled.Update();
    EXPECT_FALSE(game->m_missionCompleted);
}

TEST_F(LevelObjectsTest, SoundTriggerReadsVolumeAndTiming) {
    BoxRecord r;
    r.p5 = 12;
    r.p6 = 150;
    r.p10 = 100;
    r.p11 = 50;
    BoxRecord c = r;
    // The continuous record keeps the same 100 and 50 for its timing, so the zeros expected from
    // it below show that the values were skipped and not merely absent.
    c.p9 = true;
    auto file = LoadFile({{kSound, BoxValues(r)}, {kSound, BoxValues(c)}});
    SoundTrigger timed(file.get(), 0);
    EXPECT_EQ(12, timed.m_soundId);
    // The stored volume is not taken as it stands: 150 in the record gives 75 in the trigger.
    EXPECT_EQ(75, timed.m_volume);
    EXPECT_FALSE(timed.m_continuous);
    EXPECT_EQ(100, timed.m_interval);
    EXPECT_EQ(50, timed.m_intervalRandom);
    EXPECT_EQ(0, timed.m_timeToPlay);
    SoundTrigger continuous(file.get(), 1);
    EXPECT_TRUE(continuous.m_continuous);
    EXPECT_EQ(0, continuous.m_interval);  // timing is not read for a continuous sound
    EXPECT_EQ(0, continuous.m_intervalRandom);

    // The random extra delay stays below its bound and varies; without one the delay is fixed.
    game->SRand(1234);
    // With interval 100 and random part 50 there are 50 possible delays, 100 to 149. More than 10
    // different values in 200 draws rules out a delay that is stuck, and the fixed seed keeps the
    // run repeatable.
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        int t = timed.GetNextTimePlay();
        ASSERT_GE(t, 100);
        ASSERT_LT(t, 150);
        seen.insert(t);
    }
    EXPECT_GT(seen.size(), 10u);
    // A random part of 0 is an edge case of its own, since there is no range to draw from; the
    // delay must then be exactly the interval.
    timed.m_intervalRandom = 0;
    EXPECT_EQ(100, timed.GetNextTimePlay());
}

TEST_F(LevelObjectsTest, SoundTriggerDelayRunsOnlyWhileThePlayerIsInside) {
    BoxRecord r;
    r.p5 = 12;
    r.p10 = 100;
    auto file = LoadFile({{kSound, BoxValues(r)}});
    SoundTrigger t(file.get(), 0);
    game->m_frameCounter = 1;

    t.Update();  // due at once: played, next one after the interval
    EXPECT_EQ(100, t.m_timeToPlay);
    // The frame counter is unchanged, so this update counts too and takes one frame time off: 100
    // - 16 = 84.
    t.Update();
    EXPECT_EQ(84, t.m_timeToPlay);
    game->m_frameCounter = 2;  // not its frame
    t.Update();
    EXPECT_EQ(84, t.m_timeToPlay);
    game->m_frameCounter = 3;
    // Frame 3 is one of its frames, so the delay stands still because of the position alone. The
    // next step brings the player back and switches the trigger off, which must hold the delay at
    // 84 as well.
    PlacePlayer(200.0f, 0.0f, 0.0f);  // outside
    t.Update();
    EXPECT_EQ(84, t.m_timeToPlay);
    PlacePlayer(0.0f, 0.0f, 0.0f);
    t.m_enabled = false;
    t.Update();
    EXPECT_EQ(84, t.m_timeToPlay);
    t.m_enabled = true;
    game->m_frameTime = 84;
    t.Update();  // reaches 0: below 1, so it plays and restarts the delay
    EXPECT_EQ(100, t.m_timeToPlay);
}

TEST_F(LevelObjectsTest, StaticObjectPlacesAFlaggedSceneObject) {
    SceneMgr scene;
    // The table maps a model index to a resource id. Only entry 7 is filled, so the looped
    // object's raw id can be traced: 321 in the table becomes -321 in the object.
    short ids[SceneMgr::kSceneModels] = {};
    ids[7] = 321;
    scene.m_objIdxToResId = ids;
    game->m_sceneMgr = &scene;
    auto file = LoadFile({{kStatic, StaticValues(7, 10.0f, 20.0f, 30.0f, 90.0f, true)},
                          {kStatic, StaticValues(7, 1.0f, 2.0f, 3.0f, 0.0f, false)},
                          {kStatic, StaticValues(9999, 0.0f, 0.0f, 0.0f, 0.0f, true)}});
    // Each StaticObject is destroyed at the end of its pass, yet the scene objects it placed are
    // inspected afterwards: they belong to the scene's list and not to the entity.
    for (int e = 0; e < 3; ++e) StaticObject placed(file.get(), e);
    ASSERT_EQ(3, scene.m_numObjects);

    SceneObject* looped = scene.m_objects[0];
    EXPECT_EQ(0x1200, looped->m_objFlags);
    EXPECT_EQ(0, looped->m_staticEntityIndex);
    EXPECT_EQ(C3DVector(10.0f, 20.0f, 30.0f), looped->m_objPos);
    EXPECT_EQ(7, looped->m_modelIdx);
    EXPECT_EQ(-321, looped->m_rawModelId);

    SceneObject* still = scene.m_objects[1];
    // The two flag words differ in the bit 0x100, which is set when the record's loop flag is off.
    EXPECT_EQ(0x1300, still->m_objFlags);
    EXPECT_EQ(1, still->m_staticEntityIndex);
    EXPECT_EQ(C3DVector(1.0f, 2.0f, 3.0f), still->m_objPos);

    // An index beyond the id table keeps the id the object was made with.
    SceneObject made(9999, nullptr, nullptr);
    EXPECT_EQ(made.m_rawModelId, scene.m_objects[2]->m_rawModelId);

    // A full scene refuses the object and the record is skipped.
    int before = scene.m_numObjects;
    // The count is raised by hand to make the scene look full and is put back right after, so that
    // later code does not walk over slots that were not filled. Slot 3 must still be null: the
    // refused object was not stored.
    scene.m_numObjects = SceneMgr::kMaxObjects;
    StaticObject skipped(file.get(), 0);
    scene.m_numObjects = before;
    EXPECT_EQ(nullptr, scene.m_objects[before]);
    // The id table is a local declared after the scene, so it goes out of scope first. The scene
    // is detached from it before that happens.
    scene.m_objIdxToResId = nullptr;
}

// One entry per settings parameter, 0 to 28. The pool sizes 100 to 111 are all different, so a
// size that lands at the wrong definition shows. Entries 17 and 19 stay 0, as SettingsValues takes
// the two spin speeds separately.
std::vector<int32_t> SettingsInts() {
    std::vector<int32_t> v(29, 0);
    for (int p = 0; p < 12; ++p) v[p] = 100 + p;  // pool sizes
    v[12] = 50; v[13] = 55; v[14] = 60; v[15] = 62;
    v[16] = 51; v[18] = 61;
    v[20] = 1; v[21] = 0x8090A0; v[22] = 300; v[23] = 900; v[24] = 70; v[25] = 5;
    v[26] = 1500; v[27] = 1200; v[28] = 800;
    return v;
}

TEST_F(LevelObjectsTest, LevelSettingsReadFogViewDistancesSkyAndPoolSizes) {
    auto file = LoadFile({{kSettings, SettingsValues(SettingsInts(), 2.5f, -4.0f)}});
    LevelInitData level(file.get(), 0);
    EXPECT_EQ(kSettings, level.m_templateId);
    EXPECT_TRUE(level.m_fogEnabled);
    EXPECT_EQ(0x8090A0u, level.m_fogColor);
    EXPECT_EQ(300, level.m_fogStart);
    EXPECT_EQ(900, level.m_fogEnd);
    EXPECT_EQ(70, level.m_fogDensity);
    EXPECT_EQ(9729, level.m_fogMode);
    EXPECT_EQ(5, level.m_param25);
    const uint32_t views[3] = {1500, 1200, 800};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(views[i], level.m_defaultViewDistance[i]);
        EXPECT_EQ(views[i], level.m_viewDistance[i]);
    }
    EXPECT_EQ(50, level.m_skyRange[0]);
    EXPECT_EQ(62, level.m_skyRange[3]);
    EXPECT_EQ(51, level.m_skySpin[0].modelId);
    EXPECT_EQ(2.5f, level.m_skySpin[0].speed);
    EXPECT_EQ(61, level.m_skySpin[1].modelId);
    EXPECT_EQ(-4.0f, level.m_skySpin[1].speed);
    // No settings parameter feeds the two sky function values or the save flag; these are the
    // values a new object starts with.
    EXPECT_EQ(1.0f, level.m_skyFuncA);
    EXPECT_EQ(0.0f, level.m_skyFuncB);
    EXPECT_FALSE(level.m_saveFlag);

    // No definitions file: still room for every definition a parameter names.
    ASSERT_EQ(18, level.m_npcPoolSizeCount);
    // The parameters do not follow the order of the definitions. Parameter 0 (100) belongs to
    // definition 4, parameter 1 (101) to definition 3 and parameter 6 (106) to definition 9. A
    // definition that no parameter names reads 0.
    const int expected[18] = {0, 0, 0, 101, 100, 0, 0, 102, 103, 106, 0, 104, 105, 107, 108, 109, 110, 111};
    for (int d = 0; d < 18; ++d) EXPECT_EQ(expected[d], level.m_npcPoolSize[d]) << "definition " << d;
}

TEST_F(LevelObjectsTest, PoolTableFollowsTheDefinitionsFileAndAMisshapenRecordReadsZero) {
    // With 21 definitions the table grows past the 18 that the parameters need. Entry 20 exists
    // but reads 0, while entry 17 keeps its 111.
    std::vector<KeldaRecord> defs(21, KeldaRecord{0, {}});
    auto definitions = LoadFile(defs);
    game->m_definitionsFile = definitions.get();
    auto file = LoadFile({{kSettings, SettingsValues(SettingsInts(), 0.0f, 0.0f)}});
    LevelInitData level(file.get(), 0);
    ASSERT_EQ(21, level.m_npcPoolSizeCount);
    EXPECT_EQ(0, level.m_npcPoolSize[20]);
    EXPECT_EQ(111, level.m_npcPoolSize[17]);

    // A record of another template: vectors where ints are asked and missing parameters
    // read as 0 without writing past the fields.
    BoxRecord r;
    // A nonzero x gives the vector nonzero bytes, so reading it as an int by mistake would not
    // pass for 0. The box template ends at parameter 11, so the sky range (from 12) and the view
    // distances (from 26) are missing altogether.
    r.x = 5.0f;
    auto wrong = LoadFile({{kCheckpoint, BoxValues(r)}});
    LevelInitData odd(wrong.get(), 0);
    EXPECT_EQ(0, odd.m_npcPoolSize[3]);  // parameter 1 is a vector
    EXPECT_EQ(0u, odd.m_viewDistance[0]);
    EXPECT_EQ(0, odd.m_skyRange[0]);
    StaticObject none(wrong.get(), 0);  // no scene manager: nothing to place
}

TEST_F(LevelObjectsTest, ViewDistanceCommandsLeaveValuesOfZeroOrLessAndResetToTheLevels) {
    auto file = LoadFile({{kSettings, SettingsValues(SettingsInts(), 0.0f, 0.0f)}});
    LevelInitData level(file.get(), 0);
    level.SetViewDistances(0, 500, -1);
    EXPECT_EQ(1500u, level.m_viewDistance[0]);
    EXPECT_EQ(500u, level.m_viewDistance[1]);
    EXPECT_EQ(800u, level.m_viewDistance[2]);
    // Small positive distances are taken as they are; there is no lower limit above 0. The reset
    // then works because these commands leave m_defaultViewDistance alone.
    level.SetViewDistances(1, 2, 3);
    EXPECT_EQ(3u, level.m_viewDistance[2]);
    level.ResetViewDistances();
    EXPECT_EQ(1500u, level.m_viewDistance[0]);
    EXPECT_EQ(1200u, level.m_viewDistance[1]);
    EXPECT_EQ(800u, level.m_viewDistance[2]);
    EXPECT_EQ(1200u, level.m_defaultViewDistance[1]);
}

TEST_F(LevelObjectsTest, LevelSettingsBlockIs21BytesWithoutTheEntityBlock) {
    auto file = LoadFile({{kSettings, SettingsValues(SettingsInts(), 0.0f, 0.0f)}});
    LevelInitData level(file.get(), 0);
    level.m_saveFlag = true;
    // Four different bytes make the byte order visible: the low byte is written first, so the
    // block holds 4, 3, 2, 1.
    level.m_viewDistance[0] = 0x01020304;
    level.m_viewDistance[1] = 500;
    level.m_viewDistance[2] = 7;
    level.m_skyFuncA = 2.0f;
    level.m_skyFuncB = -1.0f;
    // The buffer is larger than the block, so a field too many would show in Tell(). The 21 bytes
    // are 1 for the flag, 3 x 4 for the view distances and 2 x 4 for the sky function values.
    unsigned char block[32] = {};
    BufferStream out(2, 32, block);
    level.SaveState(&out);
    ASSERT_EQ(21, out.Tell());
    const unsigned char expected[21] = {1, 4, 3, 2, 1, 0xF4, 1, 0, 0, 7, 0, 0, 0,
                                        0, 0, 0, 0x40, 0, 0, 0x80, 0xBF};
    EXPECT_EQ(0, memcmp(expected, block, 21));

    // A fresh object has the record's values, so the changed ones can come only from the block.
    // The default distances are not saved and stay at the level's 1500.
    LevelInitData back(file.get(), 0);
    BufferStream in(1, 21, block);
    back.LoadState(&in);
    EXPECT_EQ(21, in.Tell());
    EXPECT_TRUE(back.m_saveFlag);
    EXPECT_EQ(0x01020304u, back.m_viewDistance[0]);
    EXPECT_EQ(500u, back.m_viewDistance[1]);
    EXPECT_EQ(7u, back.m_viewDistance[2]);
    EXPECT_EQ(2.0f, back.m_skyFuncA);
    EXPECT_EQ(-1.0f, back.m_skyFuncB);
    EXPECT_EQ(-1, back.m_savePos);  // the Entity block is not involved
    EXPECT_EQ(1500u, back.m_defaultViewDistance[0]);
}

}  // namespace
