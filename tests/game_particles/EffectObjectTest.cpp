// The effect-object pool: capacity and slot reuse, lifetimes, facing the camera and the
// lists the objects are filed into.
#include <memory>

#include <gtest/gtest.h>

#include "engine/C3DMatrix44.h"
#include "engine/GLObjAnimation3D.h"
#include "game/scene/CameraController.h"
#include "game/scene/EffectObject.h"
#include "game/scene/EffectObjectMgr.h"
#include "game/scene/SceneRenderList.h"
#include "game/scene/ScriptedCamera.h"
#include "support/MainFixture.h"

namespace {

// Fills, ages, renders and empties a pool of 32 effect objects, reading its slot flags and active
// count directly. Add gives every object the same position, and objects take the lowest free slot,
// so in a fresh pool the slot numbers follow the order of the Add calls. Update moves lifetimes on
// by the 40 ms frame, Render sets the angles, and the push to the render list computes depth and
// picks the sublist.
const int kPuff = 12, kMark = 7;

class EffectObjectTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        game->LinkEngine();
        game->m_frameTime = 40;
        pool.reset(new EffectObjectMgr(32));
        pool->Init();  // no scene models here: templates without geometry or animation
        game->m_effectObjectMgr = pool.get();
    }
    // The game's plain pointers are cleared before their targets go. The controller that one test
    // installs is a local of that test, so here it is only forgotten, not freed.
    void TearDown() override {
        game->m_effectObjectMgr = nullptr;
        game->m_cameraController = nullptr;
        pool.reset();
        game.reset();
        MainTest::TearDown();
    }
    bool Add(int model, int lifeMs = -1, float yaw = 0.0f, float pitch = 0.0f) {
        C3DVector pos(10.0f, 20.0f, 30.0f);
        return pool->AddEffect(model, &pos, yaw, pitch, lifeMs);
    }
    // Counts the slot flags separately, so that a test can hold the pool's own m_nActive against
    // them.
    int UsedSlots() {
        int n = 0;
        for (int s = 0; s < pool->m_nSlots; ++s) n += pool->m_pUsed[s] ? 1 : 0;
        return n;
    }

    std::unique_ptr<RecordingMain> game;
    std::unique_ptr<EffectObjectMgr> pool;
};

TEST_F(EffectObjectTest, TheThirtyThirdIsRefusedAndTheLowestFreeSlotIsReused) {
    pool->RemoveAllEffects();  // empty: nothing happens
    EXPECT_EQ(0, pool->m_nActive);
    EXPECT_FALSE(Add(99));     // no template has that model
    for (int i = 0; i < 32; ++i) ASSERT_TRUE(Add(i % 2 ? kPuff : kMark));
    EXPECT_FALSE(Add(kPuff));
    // Slot 20 is freed before slot 5, so reuse in order of release would pick 20. One add after
    // two removals leaves 32 - 2 + 1 = 31 active.
    pool->RemoveEffect(20);
    pool->RemoveEffect(5);
    EXPECT_TRUE(Add(kPuff));
    EXPECT_TRUE(pool->m_pUsed[5]);
    EXPECT_FALSE(pool->m_pUsed[20]);
    EXPECT_EQ(31, pool->m_nActive);
    EXPECT_EQ(0, pool->m_pEffects[5]->m_type);  // row of model 12
    pool->RemoveAllEffects();
    EXPECT_EQ(0, pool->m_nActive);
    EXPECT_EQ(0, UsedSlots());
}

TEST_F(EffectObjectTest, LifetimeEndsInTheFrameThatReachesIt) {
    ASSERT_TRUE(Add(kMark, 10000));
    // One frame longer than the first, so it must still be there after frame 250 and be gone after
    // frame 251.
    ASSERT_TRUE(Add(kMark, 10040));
    ASSERT_TRUE(Add(kMark, -1));  // no limit, no animation: stays until the pool is emptied
    int frames = 0;
    // The frame limit turns a lifetime that never ends into a failed count rather than an endless
    // loop.
    while (pool->m_pUsed[0] && frames < 1000) {
        pool->Update();
        ++frames;
    }
    EXPECT_EQ(250, frames);  // 250 x 40 ms = 10,000 ms
    EXPECT_TRUE(pool->m_pUsed[1]);
    pool->Update();
    EXPECT_FALSE(pool->m_pUsed[1]);
    for (int i = 0; i < 10; ++i) pool->Update();
    EXPECT_TRUE(pool->m_pUsed[2]);
    EXPECT_EQ(UsedSlots(), pool->m_nActive);
    pool->Reset();
    EXPECT_EQ(0, pool->m_nActive);
    EXPECT_EQ(0, UsedSlots());
}

TEST_F(EffectObjectTest, ThePuffFacesTheCameraAndTheMarkKeepsItsAngles) {
    ScriptedCamera camera(nullptr);
    camera.m_yaw = 30.0f;
    CameraController controller;
    controller.m_currentCamera = &camera;
    game->m_cameraController = &controller;
    ASSERT_TRUE(Add(kPuff, -1, 75.0f, 10.0f));
    ASSERT_TRUE(Add(kMark, -1, 75.0f, 10.0f));
    EffectObject* puff = pool->m_pEffects[0];
    EffectObject* mark = pool->m_pEffects[1];
    puff->Render(true, true, nullptr);
    mark->Render(true, true, nullptr);
    // 210 is wrapped to -150, and the yaw of 75 given at the start is ignored. After the camera
    // turns, -100 + 180 = 80 needs no wrapping.
    EXPECT_FLOAT_EQ(-150.0f, puff->m_pAnim->m_animYaw);  // 30 + 180
    EXPECT_FLOAT_EQ(75.0f, mark->m_pAnim->m_animYaw);
    EXPECT_FLOAT_EQ(10.0f, mark->m_pAnim->m_animAngleX);
    EXPECT_EQ(mark->m_pPos, mark->m_pAnim->m_pAnimPos);
    camera.m_yaw = -100.0f;
    // The angle is taken from the camera during Render, so a turn of the camera shows only after
    // another call.
    puff->Render(true, true, nullptr);
    EXPECT_FLOAT_EQ(80.0f, puff->m_yaw);
    // The controller does not own the stack camera, so it lets go of it before both are destroyed.
    controller.m_currentCamera = nullptr;
}

TEST_F(EffectObjectTest, TranslucentObjectsAreSortedByDepthAndOpaqueOnesGroupedByTexture) {
    SceneRenderList list;
    list.Init(nullptr, nullptr, 0);
    ASSERT_TRUE(Add(kPuff));
    ASSERT_TRUE(Add(kMark));
    ASSERT_TRUE(Add(kMark));
    // The flag value 4 sends this object to sublist 8; the one left without it goes to sublist 6.
    pool->m_pEffects[0]->m_renderFlags = 4;
    pool->m_pEffects[0]->m_textureId = 41;
    pool->m_pEffects[1]->m_textureId = 42;
    pool->Update();  // marks them visible
    // Removed after the Update that marked it visible, so what keeps it off the list is the freed
    // slot and not its visibility.
    pool->RemoveEffect(2);
    C3DMatrix44 clip;
    for (float& v : clip.m) v = 0.0f;
    // With only these two terms set, depth depends on z alone: the objects' z of 30 gives 30 x 1 -
    // 5 = 25.
    clip.m[10] = 1.0f;
    clip.m[14] = -5.0f;
    pool->PushEffectsToRenderList(&clip, &list);
    RenderItem* translucent = list.GetItem(0);
    RenderItem* opaque = list.GetItem(1);
    ASSERT_NE(nullptr, translucent);
    ASSERT_NE(nullptr, opaque);
    EXPECT_EQ(8, translucent->m_sublist);
    EXPECT_EQ(41, translucent->m_texture);
    EXPECT_EQ(6, opaque->m_sublist);
    EXPECT_EQ(42, opaque->m_texture);
    EXPECT_EQ(nullptr, list.GetItem(2));  // the removed one is not pushed
    EXPECT_FLOAT_EQ(25.0f, pool->m_pEffects[0]->m_viewDepth);
    EXPECT_EQ(0, pool->m_pEffects[0]->m_hiddenFrames);
}

}  // namespace
