/*
 * Checks the managers that load models and animations from archives, the model and camera
 * instances that play them, and the state blocks those instances save. The manager tests write
 * archives to a temporary folder, request ids, load the models and then load the animations
 * against them; instances then take their data from the managers. Time comes in through the global
 * g_gameLink.frameTime, which the tests with a running clock point at FrameTime. An instance keeps
 * a clock in milliseconds beside its channel's time in seconds: Update moves both, and ApplyAnim
 * or Apply makes the pose.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/C3DRenderObject.h"
#include "engine/GLObjAnimMgr.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/GLObjCameraAnim3D.h"
#include "engine/GLObjModelMgr.h"
#include "engine/GameLink.h"
#include "engine/Lib.h"
#include "game/scene/RenderNode.h"
#include "platform/BufferStream.h"
#include "tests/engine_c3d/C3DFixtures.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/SampleModels.h"

using namespace c3dtest;

namespace {
// The function put into g_gameLink takes no arguments, so the frame length it returns has to live
// at this level. The expected times below are worked out from steps of 40 ms.
int s_frameTime = 40;
int FrameTime() { return s_frameTime; }

dk::Animation Walk(int durationMs) {
    dk::Animation a;
    a.durationMs = durationMs;
    dk::AniPivot root;
    // The id matches the root pivot of OneQuad, which is how the track finds its pivot. The root
    // moves along x from 0 to 10 over the whole duration, so halfway through it stands at 5.
    root.id = 100;
    root.flags = 1;
    root.position = {dk::Linear(0, 0, durationMs * 0.001f, 10), dk::Constant(0), dk::Constant(0)};
    a.pivots = {root};
    return a;
}

// "models": ids 1 (no sphere), 2 (sphere of radius 4), 3 (not a geometry);
// "modelsanims": 1 (1000 ms) and 4 (500 ms) for model 1, 2 for model 2.
class Managers : public ::testing::Test {
protected:
    void SetUp() override {
        dk::Geometry sphere = OneQuad();
        sphere.hasSphere = true;
        sphere.sphere[0] = 1;
        sphere.sphere[3] = 4;
        dir.WriteBin("models", dk::ModelsArchive({{1, dk::GeometryBlock(OneQuad())}, {2, dk::GeometryBlock(sphere)},
                                                  {3, Bytes(64, 7)}}));
        dir.WriteBin("modelsanims", dk::AnimationsArchive({{1, dk::AnimationBlock(Walk(1000))}, {2, dk::AnimationBlock(Walk(200))},
                                                           {3, dk::AnimationBlock(Walk(300))}, {4, dk::AnimationBlock(Walk(500))}}));
        g_gameLink = GameLink{};
        g_gameLink.frameTime = FrameTime;
        s_frameTime = 40;
    }
    // g_gameLink is global: without this reset, FrameTime would stay set for the tests that run
    // later.
    void TearDown() override { g_gameLink = GameLink{}; }
    // The models have to be loaded first, because an animation block is refused without its
    // geometry. Ids 0 and 5 are requested although the archive has no model for them, and
    // animation 3 is left out on purpose.
    void LoadAll() {
        for (int id : {0, 1, 2, 3, 5}) models.RequestModel(id);
        models.LoadAll("models", false);
        anims.RequestAnim(1, 1);
        anims.RequestAnim(4, 1);
        anims.RequestAnim(2, 2);
        anims.LoadAll("modelsanims", &models);
    }
    // Members are destroyed in reverse order: the animations go before the models, and the folder
    // goes last.
    TempProgramDir dir;
    GLObjModelMgr models{8};
    GLObjAnimMgr anims;
};
}

TEST_F(Managers, AnimationRequestsAndBindings) {
    // Ids outside the table are ignored: after both calls not one valid id may be marked as
    // requested.
    anims.RequestAnim(600, 3);
    anims.RequestAnim(-1, 3);
    for (int id = 0; id < GLObjAnimMgr::kMaxAnims; ++id) ASSERT_FALSE(anims.IsRequested(id));
    anims.RequestAnim(7, 3);
    // Asking again for the same pair takes no second slot, so slot 1 is still -1 and goes to model
    // 4 next.
    anims.RequestAnim(7, 3);
    EXPECT_EQ(3, anims.GetBinding(7, 0));
    EXPECT_EQ(-1, anims.GetBinding(7, 1));
    anims.RequestAnim(7, 4);
    EXPECT_EQ(4, anims.GetBinding(7, 1));
    EXPECT_FALSE(anims.IsAnimationForGeometry(7, 9));
    for (int m = 10; m < 30; ++m) anims.RequestAnim(7, m);
    EXPECT_EQ(23, anims.GetBinding(7, 15));  // slots 2..15 took models 10..23
    EXPECT_FALSE(anims.IsAnimationForGeometry(7, 24));  // the 17th binding is refused
    anims.UnloadAll();
    EXPECT_FALSE(anims.IsRequested(7));
    EXPECT_EQ(-1, anims.GetBinding(7, 0));
}

TEST_F(Managers, LoadingBoundsAndUnloading) {
    LoadAll();
    EXPECT_EQ(nullptr, models.GetGeometry(0));  // entry 0 is the id table
    ASSERT_NE(nullptr, models.GetGeometry(1));
    ASSERT_NE(nullptr, models.GetGeometry(2));
    EXPECT_EQ(nullptr, models.GetGeometry(3));  // refused block
    // Model 1 has no sphere, so it gets the default radius 25 around the origin and a box from -25
    // to 25. Model 2 takes its centre and radius from its sphere.
    EXPECT_FLOAT_EQ(25.0f, models.GetRadius(1));
    EXPECT_EQ(C3DVector(-25, -25, -25), *models.GetMin(1));
    EXPECT_EQ(C3DVector(25, 25, 25), *models.GetMax(1));
    EXPECT_EQ(C3DVector(0, 0, 0), *models.GetCenter(1));
    EXPECT_FLOAT_EQ(4.0f, models.GetRadius(2));
    EXPECT_EQ(C3DVector(1, 0, 0), *models.GetCenter(2));
    EXPECT_NE(nullptr, anims.GetAnim(1));
    EXPECT_NE(nullptr, anims.GetAnim(4));
    EXPECT_EQ(nullptr, anims.GetAnim(3));  // never requested
    models.UnloadAll();
    anims.UnloadAll();
    for (int id = 0; id < models.GetCount(); ++id) {
        EXPECT_EQ(nullptr, models.GetGeometry(id));
        EXPECT_FALSE(models.IsRequested(id));
    }
    EXPECT_EQ(nullptr, anims.GetAnim(1));
}

TEST_F(Managers, InstancesShareTheListAndTheVertexData) {
    LoadAll();
    GLObjAnimation3D a(&models, &anims), b(&models, &anims);
    a.Load(1, true);
    b.Load(1, true);
    ASSERT_EQ(2, a.m_numAnims);
    EXPECT_EQ(1, a.m_pAnimIds[0]);
    EXPECT_EQ(4, a.m_pAnimIds[1]);
    // The same pointer, not just equal contents: instances of one model use one id list and,
    // below, one vertex array.
    EXPECT_EQ(a.m_pAnimIds, b.m_pAnimIds);
    EXPECT_EQ(models.GetFirstInstance(1), a.m_pRenderObject);
    EXPECT_EQ(a.m_pRenderObject->m_pMeshes[0].m_pArray, b.m_pRenderObject->m_pMeshes[0].m_pArray);
    EXPECT_EQ(1, a.GetIndexById(4));
    // Animation 2 is loaded but bound to model 2, so it is not in this model's list. GetIndexById
    // and GetDuration take the animation's id, not its place in the list.
    EXPECT_EQ(-1, a.GetIndexById(2));
    EXPECT_EQ(500, a.GetDuration(4));
    // Without an animation manager an instance still loads and simply has no animations.
    GLObjAnimation3D still(&models, nullptr);
    still.Load(2, false);
    EXPECT_EQ(0, still.m_numAnims);
}

TEST_F(Managers, ModelClockStepsWrapsAndHolds) {
    LoadAll();
    GLObjAnimation3D a(&models, &anims);
    a.Load(1, false);
    C3DAniChannel& ch = a.m_pRenderObject->m_player.m_channel;
    a.SetAnim(1, 0x01);
    a.SetAnim(0);  // not an animation id: nothing changes
    EXPECT_EQ(1, a.m_curAnimId);
    EXPECT_EQ(1000, a.GetTotalTime());
    // The speed is a percentage: 40 ms at 50 moves the clock by 20 ms and the channel by 0.02 s.
    a.SetSpeed(50);
    a.Update(1.0f, true);
    EXPECT_EQ(20, a.GetCurrentTime());
    EXPECT_NEAR(0.02f, ch.m_time, 1e-6);
    a.SetSpeed(100);
    // The two clocks wrap differently. 990 + 40 = 1030 passes the end at 1000: the millisecond
    // clock goes back to 0 and drops the rest, while the channel keeps it and stands at 0.03 s.
    a.SetTimers(990, 0.99f);
    a.Update(1.0f, true);
    EXPECT_EQ(0, a.GetCurrentTime());
    EXPECT_EQ(1, a.m_loopCount);
    EXPECT_TRUE(a.IsAnimEnded());
    EXPECT_NEAR(0.03f, ch.m_time, 1e-5);
    EXPECT_TRUE(a.IsAfterTime(5000));  // the clock wrapped

    // Without the loop flag the clock stops one millisecond before the end: 980 + 40 = 1020 is
    // held at 999.
    a.SetAnim(1, 0);
    a.SetTime(980);
    a.Update(1.0f, true);
    EXPECT_EQ(999, a.GetCurrentTime());
    EXPECT_TRUE(a.IsAnimEnded());

    // A frame is 50 ms here, so frame 3 begins at 150 ms, and setting it moves the channel as
    // well.
    a.SetFrame(3);
    EXPECT_EQ(150, a.GetCurrentTime());
    EXPECT_NEAR(0.15f, ch.m_time, 1e-6);
    EXPECT_EQ(3, a.GetFrame());
    // 60 + 40 = 100 reaches the start of frame 2. The next step to 140 is still within that frame
    // but no longer starts it.
    a.SetTime(60);
    a.Update(1.0f, true);
    EXPECT_TRUE(a.IsFrameStarted(2));
    a.Update(1.0f, true);
    EXPECT_FALSE(a.IsFrameStarted(2));

    // The hold flag keeps Update from moving the clock.
    a.SetAnimInFirstFrame(4, 0);
    EXPECT_TRUE(a.m_hold);
    int before = a.GetCurrentTime();
    a.Update(1.0f, true);
    EXPECT_EQ(before, a.GetCurrentTime());
}

TEST_F(Managers, EachPassRunsOncePerUpdate) {
    LoadAll();
    GLObjAnimation3D a(&models, &anims);
    a.Load(1, false);
    a.SetAnim(1, 0x01);
    a.SetTime(500);
    a.ApplyAnim(false);
    C3DMatrix44& root = a.m_pRenderObject->m_pLocal[0];
    C3DAniChannel& channel = a.m_pRenderObject->m_player.m_channel;
    EXPECT_FLOAT_EQ(5.0f, root.m[12]);
    // The matrix written outside the pass (the channel is told, or a pass with the same
    // inputs would keep it): what a pass that runs writes shows.
    root.m[12] = -1;
    channel.ForgetPose();
    a.ApplyAnim(false);  // already applied in this update
    EXPECT_FLOAT_EQ(-1.0f, root.m[12]);
    // Update allows the next pass again. With false as its second argument it leaves the time
    // alone, so the root is back at 5 and not at 5.4.
    a.Update(1.0f, false);
    a.ApplyAnim(false);
    EXPECT_FLOAT_EQ(5.0f, root.m[12]);
    // While held, Update does not allow a new pass, so only ApplyAnim(true), which forces one,
    // rewrites the matrix.
    a.m_hold = true;
    a.Update(1.0f, false);
    root.m[12] = -1;
    channel.ForgetPose();
    a.ApplyAnim(false);
    EXPECT_FLOAT_EQ(-1.0f, root.m[12]);
    a.ApplyAnim(true);
    EXPECT_FLOAT_EQ(5.0f, root.m[12]);
}

TEST_F(Managers, CheckpointBlocksRoundTripByteForByte) {
    LoadAll();
    GLObjAnimation3D a(&models, &anims);
    a.Load(1, false);
    a.SetAnim(4, false, true, 0x05);
    a.SetTime(120);
    a.SetYaw(33.5f);
    unsigned char first[64] = {}, second[64] = {};
    BufferStream out(2, 64, first);
    a.SaveState(&out);
    // 9 bytes of the model's own (hold, id and flags) and the 30-byte block that the base class
    // test below checks.
    ASSERT_EQ(39, out.Tell());
    unsigned char const head[] = {0, 4, 0, 0, 0, 0x07, 0, 0, 0};  // hold, id 4, flags 5 | reverse
    EXPECT_EQ(0, memcmp(first, head, sizeof(head)));

    GLObjAnimation3D b(&models, &anims);
    b.Load(1, false);
    BufferStream in(1, 39, first);
    // No SetAnim was called on this instance: LoadState alone has to choose the animation and set
    // the channel from the saved 120 ms.
    b.LoadState(&in);
    EXPECT_EQ(120, b.GetCurrentTime());
    EXPECT_EQ(4, b.m_curAnimId);
    EXPECT_NEAR(0.12f, b.m_pRenderObject->m_player.m_channel.m_time, 1e-6);
    BufferStream again(2, 64, second);
    b.SaveState(&again);
    EXPECT_EQ(39, again.Tell());
    EXPECT_EQ(0, memcmp(first, second, 39));

    GLObjAnimation3D still(&models, &anims);
    still.Load(2, false);
    unsigned char none[8] = {};
    BufferStream nothing(2, 8, none);
    // An instance without animations writes nothing, so a reader must not expect a block for it.
    GLObjAnimation3D plain(&models, nullptr);
    plain.Load(1, false);
    plain.SaveState(&nothing);
    EXPECT_EQ(0, nothing.Tell());
}

// The speed is kept within 0 to 100.
TEST(AnimationBase, SpeedTimeTestsAndThirtyByteBlock) {
    GLObjCameraAnim3D c;
    c.SetSpeed(150);
    EXPECT_EQ(100, c.m_speed);
    c.SetSpeed(-5);
    EXPECT_EQ(0, c.m_speed);
    struct Case {
        int prev, cur, t;
        bool before, after, equal;
    } cases[] = {{900, 100, 5000, true, true, false}, {900, 100, 50, false, true, true}, {900, 100, 200, true, true, false},
                 {0, 0, 0, false, true, true},         {100, 150, 120, false, true, true}, {100, 150, 160, true, false, false}};
    // When the current time is below the previous one the clock has wrapped, and IsAfterTime is
    // then true even for 5000. IsBeforeTime compares with the current time only. In these cases
    // IsEqualTime holds just where IsAfterTime does and IsBeforeTime does not.
    for (Case const& k : cases) {
        SCOPED_TRACE(k.t);
        c.m_prevTime = k.prev;
        c.m_curTime = k.cur;
        EXPECT_EQ(k.before, c.IsBeforeTime(k.t));
        EXPECT_EQ(k.after, c.IsAfterTime(k.t));
        EXPECT_EQ(k.equal, c.IsEqualTime(k.t));
    }
    c.m_speed = 70;
    c.m_totalTime = 0;
    c.m_prevTime = c.m_curTime = 0;
    c.m_loopCount = 3;
    c.m_ended = true;
    c.m_loop = false;
    c.m_animYaw = -90.0f;
    unsigned char first[32] = {}, second[32] = {};
    BufferStream out(2, 32, first);
    c.SaveState(&out);
    ASSERT_EQ(30, out.Tell());
    // Comparing with fixed bytes pins the saved layout; a round trip alone would still pass if
    // saving and loading changed together.
    unsigned char const golden[30] = {0xFF, 0xFF, 0xFF, 0xFF, 70, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      1,    3,    0,    0,    0, 0, 0, 0, 0xB4, 0xC2};
    EXPECT_EQ(0, memcmp(golden, first, 30));
    GLObjCameraAnim3D d;
    // A wrong value is set beforehand to show that LoadState works the inverse out again. The
    // saved total time is 0, for which it must give 1 and not divide by zero.
    d.m_invTotalTime = 0.5f;
    BufferStream in(1, 30, first);
    d.LoadState(&in);
    EXPECT_FLOAT_EQ(1.0f, d.m_invTotalTime);
    BufferStream again(2, 32, second);
    d.SaveState(&again);
    EXPECT_EQ(0, memcmp(first, second, 30));
}

TEST(AnimationBase, RenderNodeAssignmentCopiesTheFiveFields) {
    struct Node : RenderNode {
        void Render(bool, bool, C3DVector*) override {}
        int extra = 0;
    } a, b;
    EXPECT_EQ(2, a.m_renderFlags);
    a.m_nodeParamA = 1;
    a.m_nodeParamB = 2;
    a.m_hiddenFrames = 3;
    a.m_viewDepth = 4.5f;
    a.m_renderFlags = 8;
    a.extra = 9;
    // The cast picks the assignment of RenderNode alone, so the derived class's extra field stays
    // 0.
    static_cast<RenderNode&>(b) = a;
    EXPECT_EQ(1, b.m_nodeParamA);
    EXPECT_EQ(2, b.m_nodeParamB);
    EXPECT_EQ(3, b.m_hiddenFrames);
    EXPECT_FLOAT_EQ(4.5f, b.m_viewDepth);
    EXPECT_EQ(8, b.m_renderFlags);
    EXPECT_EQ(0, b.extra);
}

TEST(CameraAnimation, ClockAndFieldOfView) {
    g_gameLink = GameLink{};
    g_gameLink.frameTime = FrameTime;
    s_frameTime = 40;
    dk::Camera cam;
    cam.durationMs = 1000;
    cam.tracks = {dk::Linear(0, 0, 1, 100), dk::Constant(0), dk::Constant(0), dk::Constant(0), dk::Constant(0),
                  dk::Constant(0), dk::Constant(1)};
    for (bool fov : {false, true}) {
        cam.hasFov = fov;
        cam.fov = dk::Linear(0, 40, 1, 80);
        Bytes b = dk::CameraBlock(cam);
        unsigned char* block = new unsigned char[b.size()];
        memcpy(block, b.data(), b.size());
        GLObjCameraAnim3D c;
        // On success the camera takes the block over, so it is not freed here.
        ASSERT_TRUE(c.Load(reinterpret_cast<char*>(block), static_cast<int>(b.size())));
        c.SetAnim(0, 0);
        EXPECT_EQ(1000, c.GetCameraDuration());
        EXPECT_FALSE(c.m_loop);
        // 13 steps of 40 ms make 520 ms, or 0.52 of the path: x is 52 and the field of view 40 +
        // 0.52 * 40 = 60.8. A camera without that track reports 0.
        for (int i = 0; i < 13; ++i) c.Update(1.0f, true);
        EXPECT_EQ(520, c.GetCurrentTime());
        c.Apply();
        C3DVector p;
        c.GetPosition(p);
        EXPECT_NEAR(52.0f, p.x, 1e-3);
        EXPECT_NEAR(fov ? 60.8f : 0.0f, c.GetFov(), 1e-3);
        EXPECT_EQ(0, c.Render(true, true, nullptr, false));
    }
    Bytes geometry = dk::GeometryBlock(OneQuad());
    unsigned char* block = new unsigned char[geometry.size()];
    memcpy(block, geometry.data(), geometry.size());
    GLObjCameraAnim3D wrong;
    EXPECT_FALSE(wrong.Load(reinterpret_cast<char*>(block), static_cast<int>(geometry.size())));
    delete[] block;  // refused: still the caller's
    g_gameLink = GameLink{};
}

TEST(SampleModels, TheSampleArchivesLoadAndPlay) {
    using namespace datakit::sample;
    TempProgramDir dir;
    dir.WriteBin("models", ModelsArchive());
    dir.WriteBin("modelsanims", ModelAnimsArchive());
    dir.WriteBin("obj", SceneObjectsArchive());
    dir.WriteBin("objanims", SceneAnimsArchive());
    dir.WriteBin("objLod", LodArchive());
    dir.WriteBin("cameras", CamerasArchive());
    GLObjModelMgr models(76), objects(4197), lods(3);
    GLObjAnimMgr anims, objectAnims;
    for (int id : {kSoldierModel, kCrateModel, kVehicleModel}) models.RequestModel(id);
    anims.RequestAnim(kSoldierWalkAnim, kSoldierModel);
    anims.RequestAnim(kVehicleDriveAnim, kVehicleModel);
    objects.RequestModel(1);
    objects.RequestModel(2);
    objectAnims.RequestAnim(1, 2);  // entry 1 holds resource id 2, the vehicle's drive
    lods.RequestModel(1);
    // Each animation archive is loaded after the models it belongs to, and against the manager
    // that holds them.
    models.LoadAll("models", false);
    anims.LoadAll("modelsanims", &models);
    objects.LoadAll("obj", false);
    objectAnims.LoadAll("objanims", &objects);
    lods.LoadAll("objLod", false);
    ASSERT_NE(nullptr, models.GetGeometry(kSoldierModel));
    EXPECT_EQ(kSoldierPivots, models.GetGeometry(kSoldierModel)->m_numPivots);
    EXPECT_FLOAT_EQ(100.0f, models.GetRadius(kSoldierModel));
    ASSERT_NE(nullptr, objectAnims.GetAnim(1));
    ASSERT_NE(nullptr, lods.GetGeometry(1));

    GLObjAnimation3D soldier(&models, &anims);
    soldier.Load(kSoldierModel, true);
    soldier.SetAnim(kSoldierWalkAnim, 0x01);
    C3DVector walked;
    soldier.GetAnimDisplacement(0, walked);
    EXPECT_NEAR(100.0f, walked.x, 1e-3);
    soldier.ApplyAnim(false);
    C3DVector head;
    soldier.m_pRenderObject->GetPivotPositionWithUpdate(8, head);
    EXPECT_NEAR(180.0f, head.z, 1e-3);  // hips 90 + spine 20 + chest 30 + head 40

    GLObjAnimation3D vehicle(&objects, &objectAnims);
    vehicle.Load(2, false);
    EXPECT_EQ(1, vehicle.m_numAnims);

    Lib cameras;
    ASSERT_EQ(1, cameras.Open("cameras"));
    ASSERT_EQ(3, cameras.GetCount());
    GLObjCameraAnim3D path;
    ASSERT_TRUE(path.Load(reinterpret_cast<char*>(cameras.GetData(1, true)), cameras.GetSize(1)));
    // There is no Update before Apply, so the field of view read below is the one at the start of
    // the path.
    path.SetAnim(0, 0);
    path.Apply();
    EXPECT_FLOAT_EQ(45.0f, path.GetFov());
    EXPECT_EQ(4000, path.GetCameraDuration());
}

TEST(ModelInstance, SetMeshesShowsAnotherModelAndRestoresItsOwn) {
    GLObjModelMgr models(4);
    dk::Geometry two = OneQuad(5);
    two.meshes.push_back(Quad());
    // The geometries go straight into the manager's slots, with no archive or request. Models 1, 2
    // and 3 have two, one and three meshes.
    models.m_ppGeometry[1] = LoadGeom(dk::GeometryBlock(two));
    models.m_ppGeometry[2] = LoadGeom(dk::GeometryBlock(OneQuad(9)));
    dk::Geometry three = two;
    three.meshes.push_back(Quad());
    models.m_ppGeometry[3] = LoadGeom(dk::GeometryBlock(three));
    GLObjAnimation3D a(&models, nullptr);
    a.Load(1, false);
    C3DSimpleRenderObject variant, bigger;
    variant.Load(&models, 2, false);
    bigger.Load(&models, 3, false);
    C3DRenderMesh* own = a.m_pRenderObject->m_pMeshes;
    a.SetMeshes(&bigger);  // more meshes than the model: refused
    EXPECT_EQ(own, a.m_pRenderObject->m_pMeshes);
    // One mesh fits into the instance's two. Count and geometry change along with the mesh
    // pointer, so the three always describe the same model.
    a.SetMeshes(&variant);
    EXPECT_EQ(1, a.m_pRenderObject->m_numMeshes);
    EXPECT_EQ(models.GetGeometry(2), a.m_pRenderObject->m_pGeometry);
    a.RestoreMeshes();
    EXPECT_EQ(own, a.m_pRenderObject->m_pMeshes);
    EXPECT_EQ(2, a.m_pRenderObject->m_numMeshes);
    EXPECT_EQ(models.GetGeometry(1), a.m_pRenderObject->m_pGeometry);
    // Locals are destroyed in reverse order, so variant is gone by the time this instance's
    // destructor runs with the borrowed meshes still set.
    a.SetMeshes(&variant);  // the destructor gives the own meshes back before freeing
    GLObjAnimation3D clone(&models, nullptr);
    // A clone points at the same render object instead of making one. It is destroyed before the
    // instance it was cloned from, so it must leave that object alone.
    clone.Clone(&a);
    EXPECT_EQ(a.m_pRenderObject, clone.m_pRenderObject);
}
