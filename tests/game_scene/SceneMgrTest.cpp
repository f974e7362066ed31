// The scene manager: reading the scene file, the model, animation and companion load steps
// on the sample archives, the sky layers, the visibility table and the animation restore
// after a checkpoint.
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/C3DAniPlayer.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/GLObjModelMgr.h"
#include "game/entities/LevelInitData.h"
#include "game/entities/MCActor.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneObject.h"
#include "game/scene/Terrain.h"
#include "game/scripting/PathManager.h"
#include "game/scripting/VisibilityBox.h"
#include "platform/BufferStream.h"
#include "support/MainFixture.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/SampleModels.h"
#include "tools/datakit/formats/SceneWriter.h"

namespace {

using datakit::SceneImage;
using datakit::SceneObjectRecord;
using datakit::ScenePackedFlags;

// Resource ids of the sample scene archives: "obj" entry 1 is the crate (id 1, with an
// "objLod" stand-in), entry 2 the vehicle (id 2, with its drive animation in "objanims").
enum { kCrateId = 1, kVehicleId = 2, kMissingId = 99, kLevelId = 3 };

// Ids and flags are narrowed to the 16-bit fields of the scene record. The default flags of -1
// mean no packed settings, and a negative modelId names a model index directly instead of a
// resource id.
SceneObjectRecord Object(int modelId, int flags = -1, std::array<float, 3> pos = {0, 0, 0}) {
    SceneObjectRecord r;
    r.modelId = static_cast<int16_t>(modelId);
    r.flags = static_cast<int16_t>(flags);
    r.position = pos;
    return r;
}

// The fixture owns the RecordingMain, and through it any scene that LoadLevelScene installs.
// Scenes that a test builds on its own stack are not registered with game and are destroyed by
// their scope.
class SceneMgrTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game = new RecordingMain();
    }
    // The three pointers cleared first refer to objects owned by the tests or a derived fixture,
    // so nothing torn down afterwards can reach them through game. The scene is deleted while game
    // still exists, and its pointer is cleared before game goes.
    void TearDown() override {
        game->m_levelSettings = nullptr;
        game->m_player = nullptr;
        game->m_pathManager = nullptr;
        delete game->m_sceneMgr;
        game->m_sceneMgr = nullptr;
        delete game;
        MainTest::TearDown();
    }
    // Returns 0 when the scene was accepted and -1 when it was refused. The image is serialized
    // into a member, so the stream reads from a buffer that outlives the call.
    int Load(SceneMgr& scene, SceneImage const& image) {
        bytes = datakit::SceneBytes(image);
        BufferStream in(1, static_cast<int>(bytes.size()), bytes.data());
        return scene.LoadFromFile(in);
    }
    // The level's scene goes into archive "l" under kLevelId, the same id LoadLevelScene passes to
    // LoadSceneMgr, so the two must stay in step.
    void WriteSceneArchives(SceneImage const& level) {
        m_dir.WriteBin("obj", datakit::sample::SceneObjectsArchive());
        m_dir.WriteBin("objanims", datakit::sample::SceneAnimsArchive());
        m_dir.WriteBin("objLod", datakit::sample::LodArchive());
        m_dir.WriteBin("l", datakit::ArchiveWithIds({{kLevelId, datakit::SceneBytes(level)}}));
    }
    // Level-load steps 15, 16, 24 and 27 of the scene.
    SceneMgr* LoadLevelScene(SceneImage const& level) {
        // The archives must be on disk before the load steps run. The returned scene belongs to
        // game and TearDown deletes it; a test that deletes it earlier has to null
        // game->m_sceneMgr as well.
        WriteSceneArchives(level);
        game->LoadSceneMgr(kLevelId);
        game->m_sceneMgr->m_terrain->BuildGrids();
        game->m_sceneMgr->LoadObjects();
        game->LoadAnimations();
        return game->m_sceneMgr;
    }

    RecordingMain* game = nullptr;
    datakit::Bytes bytes;
};

// Flags of -1 select the defaults as a whole. Otherwise layer 15 means no layer (-1), or layer 5
// when the fog-off bit is set, and layers 5 and 7 turn fog off even without that bit. The alpha
// step counts in sixteenths, so 8 gives 128/255, while step 0 gives the default 178/255.
TEST_F(SceneMgrTest, PackedFlagsGiveLayerPlayFlagsAlphaAndFog) {
    struct Case {
        int flags;
        int layer;
        int playFlags;
        bool fogOff;
        float alpha;
    } const cases[] = {
        {-1, -1, 0, false, 178.0f / 255.0f},
        {ScenePackedFlags(15, 0, true, 0), 5, 0, true, 178.0f / 255.0f},
        {ScenePackedFlags(7, 0, false, 0), 7, 0, true, 178.0f / 255.0f},
        {ScenePackedFlags(5, 0, false, 0), 5, 0, true, 178.0f / 255.0f},
        {ScenePackedFlags(3, 1, true, 8), 3, 1, true, 128.0f / 255.0f},
        {ScenePackedFlags(2, 15, false, 15), 2, 15, false, 240.0f / 255.0f},
        {ScenePackedFlags(15, 0, false, 1), -1, 0, false, 16.0f / 255.0f},
    };
    SceneImage image;
    // Objects are added in the order of the cases, so the loop below can pair m_objects[i] with
    // cases[i].
    for (Case const& c : cases) image.objects.push_back(Object(5, c.flags));
    SceneMgr scene;
    ASSERT_EQ(0, Load(scene, image));
    // Fatal on a mismatch, because the loop below indexes cases by the scene's own count.
    ASSERT_EQ(static_cast<int>(std::size(cases)), scene.m_numObjects);
    EXPECT_EQ(scene.m_numObjects, scene.m_numFileObjects);
    for (int i = 0; i < scene.m_numObjects; ++i) {
        SCOPED_TRACE(cases[i].flags);
        SceneObject* o = scene.m_objects[i];
        EXPECT_EQ(cases[i].layer, o->m_renderLayer);
        EXPECT_EQ(cases[i].playFlags, o->m_playFlags);
        EXPECT_EQ(cases[i].fogOff, (o->m_objFlags & SceneObject::kFlagNoFog) != 0);
        EXPECT_FLOAT_EQ(cases[i].alpha, o->m_alpha);
        EXPECT_TRUE(o->m_objFlags & SceneObject::kFlagRenderList);
        // A positive resource id is held negated until the models are loaded, so id 5 reads as -5
        // in both fields here.
        EXPECT_EQ(-5, o->m_rawModelId);
        EXPECT_EQ(-5, o->m_modelIdx);
    }
}

// Checks elements of the column-major world matrix: m[0] to m[2] hold the turned x axis, m[4]
// onwards the y axis, m[8] onwards the z axis, and m[12] to m[14] the position.
TEST_F(SceneMgrTest, ObjectsArePlacedScaledAfterTurning) {
    SceneImage image;
    SceneObjectRecord turned = Object(1, -1, {100.0f, 200.0f, 300.0f});
    turned.quaternion = datakit::SceneYawQuaternion(90.0f);
    turned.scale = {2.0f, 3.0f, 4.0f};
    // x of 0.00005 is below the threshold once negated; -0.0001 negates to exactly 0.0001 and stays.
    SceneObjectRecord tiny = Object(1);
    tiny.quaternion = {0.00005f, -0.0001f, 0.0f, 1.0f};
    image.objects = {turned, tiny};
    SceneMgr scene;
    ASSERT_EQ(0, Load(scene, image));

    float const* m = scene.m_objects[0]->m_worldMatrix->m;
    // The x axis turns onto y, then y is scaled by 3: column 0 is (0, 3, 0).
    EXPECT_NEAR(0.0f, m[0], 1e-5f);
    EXPECT_NEAR(3.0f, m[1], 1e-5f);
    // The y axis turns onto -x and then takes the x scale, giving -1 x 2. Scaling before the turn
    // would give -3 here and 2 in m[1], so these two elements pin the order.
    EXPECT_NEAR(-2.0f, m[4], 1e-5f);
    EXPECT_NEAR(4.0f, m[10], 1e-5f);
    // Exact comparison is right for the translation: neither the turn nor the scale may touch the
    // position.
    EXPECT_EQ(100.0f, m[12]);
    EXPECT_EQ(200.0f, m[13]);
    EXPECT_EQ(300.0f, m[14]);
    EXPECT_EQ(C3DVector(100.0f, 200.0f, 300.0f), scene.m_objects[0]->m_objPos);

    float const* t = scene.m_objects[1]->m_worldMatrix->m;
    // With z = 0 and w = 1 these two elements reduce to 2x and 2y of the negated quaternion. An x
    // that was not cleared would leave -0.0001 here.
    EXPECT_EQ(0.0f, t[6]) << "2wx with x cleared";
    EXPECT_FLOAT_EQ(2.0f * 0.0001f, t[8]) << "2wy with y = 0.0001 kept";
}

// A refused load must return -1 and leave an empty scene that still has a terrain object, with no
// patches or objects from the part read before the refusal. Each bad image is tried through
// LoadFromFile and again through BeginLoad and ContinueLoad.
TEST_F(SceneMgrTest, CountsThatPassTheBytesOrTheRoomRefuseTheScene) {
    SceneImage good;
    good.patches = {datakit::FlatSquarePatch(0, 0, 256, 256, 0, 2, 0)};
    good.objects = {Object(1), Object(2)};
    struct Case {
        char const* name;
        SceneImage image;
    };
    std::vector<Case> cases;
    {
        SceneImage i = good;
        // The count field overrides the count written to the file while the records stay as they
        // are, so the header promises two patches and only one was written.
        i.patchCountField = 2;
        cases.push_back({"more patches than records", i});
    }
    {
        SceneImage i = good;
        i.objectCountField = 3;
        cases.push_back({"more objects than records", i});
    }
    {
        SceneImage i = good;
        i.objectCountField = -1;
        cases.push_back({"negative object count", i});
    }
    {
        SceneImage i = good;
        // Every record is really present here, so the byte count is in order and only the scene's
        // capacity can refuse it.
        i.objects.assign(SceneMgr::kMaxObjects + 1, Object(1));
        cases.push_back({"more objects than the scene holds", i});
    }
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        SceneMgr scene;
        ASSERT_EQ(-1, Load(scene, c.image)) << c.name;
        EXPECT_EQ(0, scene.m_numObjects);
        EXPECT_EQ(0, scene.m_numFileObjects);
        ASSERT_NE(nullptr, scene.m_terrain);
        EXPECT_EQ(0, scene.m_terrain->m_numPatches);

        // Read a patch or an object a turn, the refusal comes on a later turn, the same.
        SceneMgr spread;
        datakit::Bytes b = datakit::SceneBytes(c.image);
        BufferStream in(1, static_cast<int>(b.size()), b.data());
        // BeginLoad accepts even these images; the bad count is reported by ContinueLoad.
        ASSERT_EQ(0, spread.BeginLoad(in));
        int result = 0, turns = 0;
        // The turn limit keeps a loader that never finishes or refuses from hanging the test.
        for (; result == 0 && turns < 5000; ++turns) {
            // The work allowance is set to one again on each turn, so the load advances in the
            // smallest steps.
            int work = 1;
            result = spread.ContinueLoad(in, work);
        }
        EXPECT_EQ(-1, result);
        // The turn that returns -1 is counted too, so a refusal on the very first turn would leave
        // 1 here.
        EXPECT_GE(turns, 2);
        EXPECT_EQ(0, spread.m_numObjects);
        EXPECT_EQ(0, spread.m_terrain->m_numPatches);
    }

    // The header cut short is refused too.
    SceneMgr cut;
    datakit::Bytes b = datakit::SceneBytes(good);
    // The data is whole but the stream is told it has only 10 bytes, which ends inside the header.
    BufferStream in(1, 10, b.data());
    EXPECT_EQ(-1, cut.LoadFromFile(in));

    SceneMgr full;
    SceneImage exact;
    // The boundary from the other side: exactly kMaxObjects records load, one more was refused
    // above. With the scene full, each of the three request calls returns null instead of an
    // object.
    exact.objects.assign(SceneMgr::kMaxObjects, Object(1));
    ASSERT_EQ(0, Load(full, exact));
    EXPECT_EQ(SceneMgr::kMaxObjects, full.m_numObjects);
    EXPECT_EQ(nullptr, full.RequestObjectIdx(1));
    EXPECT_EQ(nullptr, full.RequestLodObjectIdx(1));
    EXPECT_EQ(nullptr, full.RequestObjectId(1));
}

// Follows four kinds of file object through the whole load: one with a companion, one with an
// animation, one whose resource id is in no archive, and one that gives its model index directly.
TEST_F(SceneMgrTest, LevelLoadMapsModelsAndBindsAnimationsAndCompanions) {
    SceneImage level;
    level.patches = {datakit::FlatSquarePatch(0, 0, 256, 256, 0, 2, 0)};
    // The crate alone gets a layer and a position, since its companion is expected to take over
    // both.
    level.objects = {Object(kCrateId, ScenePackedFlags(2, 0, false, 0), {10.0f, 20.0f, 0.0f}), Object(kVehicleId),
                     Object(kMissingId), Object(-2)};
    SceneMgr* scene = LoadLevelScene(level);
    ASSERT_NE(nullptr, scene);
    ASSERT_EQ(1, scene->m_terrain->m_numPatches);
    ASSERT_NE(nullptr, scene->m_objIdxToResId);
    EXPECT_EQ(kCrateId, scene->m_objIdxToResId[1]);
    EXPECT_EQ(kVehicleId, scene->m_objIdxToResId[2]);
    EXPECT_EQ(0, scene->m_objIdxToResId[SceneMgr::kSceneModels - 1]) << "past the archive's table";
    EXPECT_TRUE(game->m_sceneObjectsLoaded);
    ASSERT_EQ(5, scene->m_numObjects) << "four file objects and the crate's companion";

    SceneObject* crate = scene->m_objects[0];
    EXPECT_EQ(1, crate->m_modelIdx);
    EXPECT_EQ(-1, crate->m_defaultAnimId);
    // A render object on the animation player shows that the model was loaded and bound, beyond
    // the index being resolved.
    EXPECT_NE(nullptr, crate->m_anim->m_pRenderObject);
    // Companions are appended after the file objects, so with four of those in slots 0 to 3 the
    // crate's is in slot 4. The check is fatal because lod is dereferenced below.
    ASSERT_EQ(scene->m_objects[4], crate->m_lod);
    EXPECT_EQ(1, crate->m_numLods);
    SceneObject* lod = crate->m_lod;
    EXPECT_TRUE(lod->m_objFlags & SceneObject::kFlagRenderList2);
    EXPECT_EQ(2, lod->m_renderLayer);
    EXPECT_EQ(crate->m_objPos, lod->m_objPos);
    EXPECT_EQ(10.0f, lod->m_worldMatrix->m[12]);
    EXPECT_NE(nullptr, lod->m_anim->m_pRenderObject) << "its model comes from objLod";
    EXPECT_TRUE(scene->m_lodModelMgr->GetModelFlags(1) & 0x04);

    SceneObject* vehicle = scene->m_objects[1];
    EXPECT_EQ(2, vehicle->m_modelIdx);
    EXPECT_EQ(1, vehicle->m_defaultAnimId) << "the objanims entry of resource id 2";
    EXPECT_EQ(1, vehicle->m_anim->m_numAnims);
    EXPECT_EQ(1, vehicle->m_anim->m_curAnimId);
    EXPECT_EQ(nullptr, vehicle->m_lod);
    EXPECT_TRUE(scene->m_modelMgr->GetModelFlags(2) & 0x04);

    SceneObject* missing = scene->m_objects[2];
    // An id missing from the archive's table resolves to -1 instead of keeping its negated form.
    EXPECT_EQ(-1, missing->m_modelIdx);
    EXPECT_EQ(nullptr, missing->m_anim->m_pRenderObject) << "draws nothing";

    SceneObject* direct = scene->m_objects[3];
    // The record's -2 is negated to 2 like any other id, and a positive value is already a model
    // index. It reaches the vehicle's model without passing through m_objIdxToResId, so it gets no
    // animation.
    EXPECT_EQ(2, direct->m_modelIdx);
    EXPECT_EQ(-1, direct->m_defaultAnimId) << "a model index has no resource id to look up";
    EXPECT_NE(nullptr, direct->m_anim->m_pRenderObject);

    // Once the models are loaded a requested object gets its instance at once.
    SceneObject* late = scene->RequestObjectIdx(1);
    ASSERT_NE(nullptr, late);
    EXPECT_NE(nullptr, late->m_anim->m_pRenderObject);
}

// The saved script state decides how the animation resumes. With bit 0 set it loops with the state
// as its play flags and is not held. With bit 0 clear it is a one-shot held at its end pose, with
// bit 1 giving the direction. A state of -1 holds the default animation.
TEST_F(SceneMgrTest, SavedScriptStatesRestoreLoopsAndOneShotEndPoses) {
    SceneImage level;
    level.objects = {Object(kVehicleId)};
    SceneMgr* scene = LoadLevelScene(level);
    SceneObject* vehicle = scene->m_objects[0];
    ASSERT_EQ(1, vehicle->m_defaultAnimId);
    struct Case {
        int scriptState;
        int playFlags;
        bool hold;
    } const cases[] = {
        {1, 1, false},                               // a looping animation a script started
        {3, 3, false},
        {-1, 0, true},                               // none: the default animation, held
        {2, 0, true},                                // one-shot, bit 1 set: forwards
        {0, C3DAniChannel::kFlagReverse, true},      // one-shot, bit 1 clear: reversed
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.scriptState);
        vehicle->m_scriptState = c.scriptState;
        // Hold starts at the opposite of the expected value and the applied mark starts at 1, so a
        // call that did nothing would fail the checks.
        vehicle->m_anim->m_hold = !c.hold;
        vehicle->m_animApplied = 1;
        scene->SetSavedStateAnims();
        EXPECT_EQ(1, vehicle->m_anim->m_curAnimId);
        EXPECT_EQ(c.playFlags, vehicle->m_anim->m_playFlags);
        EXPECT_EQ(c.hold, vehicle->m_anim->m_hold);
        EXPECT_EQ(c.hold ? 0 : 1, vehicle->m_animApplied) << "render-list marks cleared with the pose";
    }
    // An object no longer placed is left alone.
    vehicle->m_objFlags &= ~SceneObject::kFlagRenderList;
    // State 1 would clear the hold on a placed object, as the first case shows, so a hold that
    // stays set proves the object was skipped.
    vehicle->m_scriptState = 1;
    vehicle->m_anim->m_hold = true;
    scene->SetSavedStateAnims();
    EXPECT_TRUE(vehicle->m_anim->m_hold);
}

// A bare actor to stand as the controlled player; only its position matters to the sky, and its
// cross hair draws nothing.
struct Soldier : MCActor {
    Soldier() : MCActor(KIND_SOLDIER) {}
    void RenderCrossHair(bool) override {}
};

// The scene here belongs to the fixture and is not installed in game. The level settings are, and
// a test must fill them in before it calls InitSkyBox.
class SceneSkyTest : public SceneMgrTest {
protected:
    void SetUp() override {
        SceneMgrTest::SetUp();
        settings.reset(new LevelInitData(nullptr, 0));
        game->m_levelSettings = settings.get();
        scene.reset(new SceneMgr());
    }
    void TearDown() override {
        // The scene goes first, while game and the settings still exist. The base then clears
        // game's pointer to the settings, which are freed last, with the fixture.
        scene.reset();
        SceneMgrTest::TearDown();
    }
    // Objects of the given model indices, in creation order.
    std::vector<SceneObject*> Make(std::vector<int> const& models) {
        // The models are positive, so they are taken as model indices and need no archive. The
        // order of creation matters, because InitSkyBox scans the objects from the last one back.
        std::vector<SceneObject*> made;
        for (int m : models) made.push_back(scene->RequestObjectIdx(m));
        return made;
    }
    std::unique_ptr<LevelInitData> settings;
    std::unique_ptr<SceneMgr> scene;
};

// A layer holds as many objects as its range has indices: three for [1, 3], five for [3, 7]. Layer
// 1 keeps scan order, while layer 2 is sorted by model index and its speeds move along with the
// objects.
TEST_F(SceneSkyTest, LayersStopAtTheirWidthAndLayerTwoIsOrderedWithItsSpeeds) {
    settings->m_skyRange[0] = 1;  // layer 1: [1, 3]
    settings->m_skyRange[1] = 3;
    settings->m_skyRange[2] = 3;  // layer 2: [3, 7]
    settings->m_skyRange[3] = 7;
    // Each entry pairs a model index with a spin, which is stored as a tenth: 10 becomes 1.0 and
    // 20 becomes 2.0. Models without an entry get 0.
    settings->m_skySpin[0] = {7, 10.0f};
    settings->m_skySpin[1] = {3, 20.0f};
    // Scanned from the last: 7, 3, 5, then the three of model 1.
    std::vector<SceneObject*> o = Make({1, 1, 1, 5, 3, 7, 40});
    scene->InitSkyBox();

    ASSERT_EQ(3, scene->m_numSkyLayer1);
    // Model 3 is met first, then the model 1 objects from the back: o[2], then o[1]. That fills
    // the three places, so o[0] is left out and its sky flags stay clear.
    EXPECT_EQ(o[4], scene->m_skyLayer1[0]);
    EXPECT_EQ(o[2], scene->m_skyLayer1[1]);
    EXPECT_EQ(o[1], scene->m_skyLayer1[2]);
    EXPECT_FLOAT_EQ(2.0f, scene->m_skyLayer1Speed[0]);
    EXPECT_EQ(0.0f, scene->m_skyLayer1Speed[1]);
    EXPECT_EQ(0, o[0]->m_objFlags & 0xE0) << "the layer was full";

    ASSERT_EQ(3, scene->m_numSkyLayer2);
    // The scan meets models 7, 3 and 5 in that order, and they end up as 3, 5, 7. The speeds must
    // read 2, 0, 1 to match; sorting the objects alone would give model 7's speed to model 3.
    EXPECT_EQ(o[4], scene->m_skyLayer2[0]);
    EXPECT_EQ(o[3], scene->m_skyLayer2[1]);
    EXPECT_EQ(o[5], scene->m_skyLayer2[2]);
    EXPECT_FLOAT_EQ(2.0f, scene->m_skyLayer2Speed[0]);
    EXPECT_EQ(0.0f, scene->m_skyLayer2Speed[1]);
    EXPECT_FLOAT_EQ(1.0f, scene->m_skyLayer2Speed[2]);
    // Bit 0x20 is common to both layers, 0x40 marks layer 1 and 0x80 marks layer 2, so an object
    // in both carries 0xE0.
    EXPECT_EQ(0xE0, o[4]->m_objFlags & 0xE0) << "in both layers";
    EXPECT_EQ(0xA0, o[5]->m_objFlags & 0xE0);
    EXPECT_EQ(0x60, o[1]->m_objFlags & 0xE0);
    EXPECT_EQ(0, o[6]->m_objFlags & 0xE0);
}

TEST_F(SceneSkyTest, AnInvertedRangeIsEmpty) {
    settings->m_skyRange[0] = 5;
    settings->m_skyRange[1] = 4;
    settings->m_skyRange[2] = 0x7FFFFFF0;  // a huge width is bounded by the scene's capacity
    settings->m_skyRange[3] = 0x7FFFFFFF;
    // These are the two bounds of the inverted range. Model 5 passes the lower bound and model 4
    // the upper one, so testing only one bound would let an object in. Both lie far below layer
    // 2's range.
    Make({4, 5});
    scene->InitSkyBox();
    EXPECT_EQ(0, scene->m_numSkyLayer1);
    EXPECT_EQ(0, scene->m_numSkyLayer2);
    EXPECT_EQ(0, scene->m_objects[0]->m_objFlags & 0xE0);
}

// Position and turning are separate: the position needs a player, while the yaw advances on every
// UpdateSkyBox call by the stored speed.
TEST_F(SceneSkyTest, TheSkyFollowsThePlayerAndTurnsEveryFrame) {
    settings->m_skyRange[0] = 1;
    settings->m_skyRange[1] = 1;
    settings->m_skyRange[2] = 2;
    settings->m_skyRange[3] = 2;
    settings->m_skySpin[0] = {1, 10.0f};
    settings->m_skySpin[1] = {2, -5.0f};
    settings->m_skyFuncA = 2.0f;
    settings->m_skyFuncB = 100.0f;
    std::vector<SceneObject*> o = Make({1, 2});
    scene->InitSkyBox();

    // Without a controlled actor the sky stays where it is and still turns.
    scene->UpdateSkyBox();
    EXPECT_EQ(C3DVector(), o[0]->m_objPos);
    EXPECT_FLOAT_EQ(1.0f, o[0]->m_anim->GetYaw());

    Soldier player;
    player.m_pos->Set(10.0f, 20.0f, 30.0f);
    game->m_player = &player;
    scene->UpdateSkyBox();
    // The sky takes the player's x and y unchanged, and its height is 30 x 2 + 100 = 160 from
    // m_skyFuncA and m_skyFuncB.
    EXPECT_EQ(C3DVector(10.0f, 20.0f, 160.0f), o[0]->m_objPos) << "z x 2 + 100";
    EXPECT_EQ(C3DVector(10.0f, 20.0f, 160.0f), o[1]->m_objPos);
    EXPECT_FLOAT_EQ(2.0f, o[0]->m_anim->GetYaw());
    // A spin of -5 is -0.5 a call, so two calls give -1. The first call, without a player, counts
    // as well.
    EXPECT_FLOAT_EQ(-1.0f, o[1]->m_anim->GetYaw());
    // The player is a local that dies before TearDown runs, so game must let go of it here.
    game->m_player = nullptr;
}

// The boxes are 1000 wide and only 100 apart, so they overlap, and the near object tests which one
// wins. The ids 4 and 9 differ from the array slots 0 and 1, which shows that the object records
// the box's m_index.
TEST_F(SceneMgrTest, PlacedObjectsJoinTheFirstBoxHoldingThem) {
    PathManager paths;
    VisibilityBox first(nullptr, 0), second(nullptr, 1);
    auto place = [](VisibilityBox& box, int id, float x) {
        box.m_index = id;
        box.m_pos->Set(x, 0.0f, -500.0f);
        C3DVector size(1000.0f, 1000.0f, 1000.0f);
        box.InitCollisionData(Entity::COLLISION_BOX, box.m_pos, &size, 0.0f);
    };
    place(first, 4, 0.0f);
    place(second, 9, 100.0f);
    paths.m_visBoxes[0] = &first;
    paths.m_visBoxes[1] = &second;
    paths.m_visBoxCount = 2;
    // A stale count, so that adding to it would give 8 instead of the expected 1.
    paths.m_unboxedCount = 7;
    game->m_pathManager = &paths;
    {
        // The inner block destroys the scene while the path manager and its boxes are still alive
        // and still reachable through game.
        SceneMgr scene;
        SceneImage image;
        image.objects = {Object(1, -1, {50.0f, 0.0f, 0.0f}), Object(1, -1, {9000.0f, 0.0f, 0.0f})};
        ASSERT_EQ(0, Load(scene, image));
        SceneObject* unplaced = scene.RequestObjectIdx(1);  // a level object's, not placed
        scene.BuildVisibilityTable();
        EXPECT_TRUE(scene.m_objects[0]->m_inVisBox);
        EXPECT_EQ(4, scene.m_objects[0]->m_sceneVisBoxId) << "the first box only";
        EXPECT_FALSE(scene.m_objects[1]->m_inVisBox);
        EXPECT_EQ(-2, scene.m_objects[1]->m_sceneVisBoxId);
        // Only the object at x = 9000 is counted. The requested one is not placed, so it is
        // skipped: it neither adds to the count nor gets the -2 that marks a placed object outside
        // every box.
        EXPECT_EQ(1, paths.m_unboxedCount) << "counted afresh";
        EXPECT_EQ(0, unplaced->m_sceneVisBoxId);
    }
    game->m_pathManager = nullptr;
    // The boxes are declared after paths and so are destroyed before it; the slots are cleared so
    // that paths is not left pointing at dead boxes.
    for (int i = 0; i < 2; ++i) paths.m_visBoxes[i] = nullptr;
}

}  // namespace

// Leaving a level frees its scene over turns: the objects a share at a time (a share never
// passes its count), then the ground, then each model and animation manager on its own;
// the destructor after a part or the whole release frees nothing twice.
TEST_F(SceneMgrTest, ReleasedAShareATurnObjectsBeforeTheirModels) {
    SceneImage level;
    level.patches = {datakit::FlatSquarePatch(0, 0, 256, 256, 0, 2, 0)};
    level.objects = {Object(kCrateId), Object(kVehicleId), Object(kCrateId)};
    SceneMgr* scene = LoadLevelScene(level);
    ASSERT_NE(nullptr, scene);
    // Three file objects, plus a companion for each of the two crates.
    ASSERT_EQ(5, scene->m_numObjects);
    ASSERT_NE(nullptr, scene->m_lodModelMgr);
    int shares = 0;
    // The share counts slots, not live objects, so half of kMaxObjects needs two turns although
    // only five slots are in use. ReleasePart returns true only once nothing is left, so shares
    // counts the turns that still had work.
    while (!scene->ReleasePart(SceneMgr::kMaxObjects / 2)) {
        ++shares;
        if (shares == 1) {
            EXPECT_EQ(nullptr, scene->m_objects[4]) << "the first half of the slots";
            EXPECT_NE(nullptr, scene->m_terrain);
            EXPECT_NE(nullptr, scene->m_modelMgr) << "the models outlive every object";
        }
        if (shares == 3) {
            EXPECT_EQ(nullptr, scene->m_terrain);
        }
        // Bounds the loop in case the release never reports that it is done.
        ASSERT_LT(shares, 20);
    }
    EXPECT_EQ(2 + 1 + 4, shares) << "two of objects, the ground, four managers";
    EXPECT_EQ(nullptr, scene->m_modelMgr);
    EXPECT_EQ(nullptr, scene->m_lodAnimMgr);
    EXPECT_TRUE(scene->ReleasePart(1)) << "nothing left";

    // Partly released, then deleted whole (by the fixture).
    delete scene;
    // The scene was deleted directly, so game's pointer has to be cleared before the next load and
    // TearDown, or it would be left dangling.
    game->m_sceneMgr = nullptr;
    scene = LoadLevelScene(level);
    EXPECT_FALSE(scene->ReleasePart(1));
    // A share of one frees slot 0 and stops. The other objects, the ground and the managers are
    // left for the destructor that TearDown runs.
    EXPECT_EQ(nullptr, scene->m_objects[0]);
    EXPECT_NE(nullptr, scene->m_objects[1]);
}
