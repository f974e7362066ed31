// Particle effects: the pool's reserve, the chain given back after the free list's head,
// kills, the end of one-shot effects, view distance and visibility boxes.
#include <memory>

#include <gtest/gtest.h>

#include "ParticleFixture.h"
#include "game/entities/LevelInitData.h"
#include "game/scene/ScriptedCamera.h"
#include "game/scene/CameraController.h"
#include "game/scene/ParticleEffect.h"
#include "game/scripting/PathManager.h"
#include "game/scripting/VisibilityBox.h"

namespace {

// Drives effects through start, update, kill and release, and checks how many systems have left
// the pool and in which order they return. The pool is a static array whose free systems are
// linked through m_next, so effects alive together draw on the same list. A start takes one system
// per record and hangs the chain on m_firstSystem; deallocateAll, a kill or a later update gives
// it back. The box tests add a path manager with one visibility box, which decides whether a
// continuous effect is drawn and advanced.
class ParticleEffectTest : public ParticleTest {
protected:
    // A null `to` leaves the effect where it is, otherwise it moves there. The closing -1.0f keeps
    // the scale given at the start.
    void Update(ParticleEffect& e, C3DVector* to = nullptr) { e.updateEffect(0.0f, 0.0f, to, false, -1.0f); }
    // The pool's index of each system from the free list's head on.
    static std::vector<int> FreeOrder(int count) {
        std::vector<int> out;
        // Stops at the list's end too, so a result shorter than `count` proves that the list ends
        // there.
        for (ParticleSystem* s = ParticleSystem::s_pFirstFree; s != nullptr && (int)out.size() < count; s = s->m_next) {
            for (int i = 0; i < ParticleSystem::kPoolSize; ++i) {
                if (ParticleSystem::s_pArray[i] == s) out.push_back(i);
            }
        }
        return out;
    }
    ParticleEffectParameters* ThreeSystems() { return Define({Still(), Still(), Still()}); }
};

TEST_F(ParticleEffectTest, OneFreeSystemStaysInReserveForTheFlameJet) {
    ParticleEffectParameters* def = ThreeSystems();
    struct Case {
        // The definition needs three systems. Type 5 may take the last three, while type 7 is
        // refused unless a fourth stays behind.
        int freeSystems, type, result;
    } const cases[] = {{3, 5, 1}, {3, 7, -1}, {4, 5, 1}, {4, 7, 1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.freeSystems << " free, type " << c.type);
        ParticleSystem::ResetArray();
        // A reset pool is linked in index order, so moving the head leaves just the tail free: for
        // 3 of 100 the list starts at index 97.
        ParticleSystem::s_pFirstFree = ParticleSystem::s_pArray[ParticleSystem::kPoolSize - c.freeSystems];
        ParticleEffect e;
        EXPECT_EQ(c.result, e.startEffect(c.type, def, C3DVector(), 0.0f, 1.0f, true, -1));
        // A refused start takes nothing, not even part of a chain.
        EXPECT_EQ(c.result == 1 ? c.freeSystems - 3 : c.freeSystems, FreeCount());
        if (c.result == 1) {
            EXPECT_EQ(0, e.startEffect(c.type, def, C3DVector(), 0.0f, 1.0f, true, -1));  // already running
        }
        e.deallocateAll();
    }
    ParticleEffect none;
    EXPECT_EQ(-1, none.startEffect(7, nullptr, C3DVector(), 0.0f, 1.0f, true, -1));
}

TEST_F(ParticleEffectTest, FreedChainGoesRightAfterTheHeadOfTheFreeList) {
    ParticleEffect e;
    ASSERT_EQ(1, e.startEffect(7, ThreeSystems(), C3DVector(), 0.0f, 1.0f, true, -1));
    EXPECT_EQ((std::vector<int>{3, 4}), FreeOrder(2));
    e.deallocateAll();
    // The start took 0, 1 and 2 and left 3 as the head. The chain is linked between 3 and 4, so
    // the head itself does not change.
    EXPECT_EQ((std::vector<int>{3, 0, 1, 2, 4}), FreeOrder(5));
    EXPECT_EQ(ParticleSystem::kPoolSize, FreeCount());
    EXPECT_EQ(nullptr, e.m_firstSystem);
    EXPECT_EQ(1.0f, e.m_scale);

    // An empty free list: the chain becomes the list.
    ParticleSystem::ResetArray();
    ParticleSystem::s_pFirstFree = ParticleSystem::s_pArray[97];
    // Type 5 is needed here, since type 7 would be refused with only three systems free.
    ASSERT_EQ(1, e.startEffect(5, ThreeSystems(), C3DVector(), 0.0f, 1.0f, true, -1));
    EXPECT_EQ(nullptr, ParticleSystem::s_pFirstFree);
    e.deallocateAll();
    // Four are asked for and three come back, so the last system of the chain ends the list.
    EXPECT_EQ((std::vector<int>{97, 98, 99}), FreeOrder(4));
}

TEST_F(ParticleEffectTest, KillWithoutImmediateFreesTheSlotAtOnceAndTheSystemsLater) {
    ParticleEffectParameters* def = ThreeSystems();
    ParticleEffect e;
    ASSERT_EQ(1, e.startEffect(7, def, C3DVector(), 0.0f, 1.0f, false, 3));
    e.killEffect(false);
    EXPECT_FALSE(e.m_active);
    EXPECT_FALSE(e.m_visible);  // not drawn in this frame
    EXPECT_EQ(97, FreeCount());
    // The update after the kill is what returns the three systems and clears the definition.
    Update(e);
    EXPECT_EQ(ParticleSystem::kPoolSize, FreeCount());
    EXPECT_EQ(nullptr, e.m_definition);

    // Started again before its next update: the old chain goes back, none is lost.
    ASSERT_EQ(1, e.startEffect(7, def, C3DVector(), 0.0f, 1.0f, false, 3));
    e.killEffect(false);
    // The killed effect still holds its three systems here. If the start dropped them, 94 would be
    // free instead of 97.
    ASSERT_EQ(1, e.startEffect(7, def, C3DVector(), 0.0f, 1.0f, false, 3));
    EXPECT_EQ(97, FreeCount());
    // The immediate kill returns the systems itself, with no update in between.
    e.killEffect(true);
    EXPECT_EQ(ParticleSystem::kPoolSize, FreeCount());
}

TEST_F(ParticleEffectTest, OneShotEffectEndsByItselfAndScaleMinusOneIsKept) {
    ParticleEffect e;
    ASSERT_EQ(1, e.startEffect(7, Define({Still(2)}), C3DVector(), 0.0f, 2.0f, true, -1));
    EXPECT_TRUE(e.m_visible);
    int updates = 0;
    // A null definition marks the freed effect; the cap of 20 keeps an effect that never ends from
    // hanging the test.
    while (e.m_definition != nullptr && updates < 20) {
        Update(e);
        ++updates;
        if (e.m_definition != nullptr) {
            EXPECT_EQ(2.0f, e.m_scale);
        }
    }
    EXPECT_EQ(5, updates);  // born, lives 80 ms, dies, the system ends, the effect is freed
    EXPECT_EQ(ParticleSystem::kPoolSize, FreeCount());
}

TEST_F(ParticleEffectTest, OneShotMovedBeyondTheViewDistanceIsFreed) {
    LevelInitData settings(nullptr, 0);
    settings.m_viewDistance[0] = 1000;
    ScriptedCamera camera(nullptr);
    CameraController controller;
    controller.m_currentCamera = &camera;
    game->m_levelSettings = &settings;
    game->m_cameraController = &controller;
    ParticleEffect e;
    // Lives 1000 ticks, so within two updates only the distance can end the effect.
    ParticleParameters forever = Still(1000);
    ASSERT_EQ(1, e.startEffect(7, Define({forever}), C3DVector(), 0.0f, 1.0f, false, -1));
    // The straight distance to the far point is about 721, well inside 1000, so this pair also
    // tells the sum of the axes from a true length. The limit itself already counts as beyond.
    C3DVector near(600.0f, -399.0f, 0.0f), far(600.0f, -400.0f, 0.0f);  // |dx| + |dy| 999, then 1000
    Update(e, &near);
    EXPECT_NE(nullptr, e.m_definition);
    Update(e, &far);
    EXPECT_EQ(nullptr, e.m_definition);
    EXPECT_EQ(ParticleSystem::kPoolSize, FreeCount());
    // The settings and the camera are locals of this test, while the game object lives until
    // TearDown, so it must not keep pointers to them.
    game->m_levelSettings = nullptr;
    game->m_cameraController = nullptr;
}

// One box from (0, 0, 0) to (100, 100, 100), the current box; its enabled flag is its visibility.
class ParticleBoxTest : public ParticleEffectTest {
protected:
    void SetUp() override {
        ParticleEffectTest::SetUp();
        box.reset(new VisibilityBox(nullptr, 0));
        box->m_enabled = true;
        // The position is the middle of the box in x and y but its bottom in z, hence 50, 50, 0
        // for a box that spans 0 to 100 on each axis.
        box->m_pos->Set(50.0f, 50.0f, 0.0f);
        C3DVector size(100.0f, 100.0f, 100.0f);
        box->InitCollisionData(Entity::COLLISION_BOX, box->m_pos, &size, 0.0f);
        paths.reset(new PathManager());
        paths->m_visBoxes[0] = box.get();
        paths->m_visBoxCount = 1;
        paths->m_currentVisBox = 0;
        game->m_pathManager = paths.get();
    }
    void TearDown() override {
        game->m_pathManager = nullptr;
        // The fixture owns the box, so it is taken out of the manager's table before either of
        // them is destroyed.
        paths->m_visBoxes[0] = nullptr;
        paths->m_visBoxCount = 0;
        ParticleEffectTest::TearDown();
    }
    std::unique_ptr<VisibilityBox> box;
    std::unique_ptr<PathManager> paths;
};

TEST_F(ParticleBoxTest, ContinuousEffectIsDrawnInsideItsBoxAndFrozenWhileItIsHidden) {
    ParticleParameters smoke = Still(1000);
    // Zero means no limit on births, which makes the effect a continuous one.
    smoke.m_maxParticles = 0;
    ParticleEffectParameters* def = Define({smoke});

    ParticleEffect outside;
    ASSERT_EQ(1, outside.startEffect(12, def, C3DVector(500.0f, 50.0f, 10.0f), 0.0f, 1.0f, false, -1));
    // x = 500 lies outside the only box, so the effect gets -2 instead of a box index and stays
    // hidden until an update moves it into box 0.
    EXPECT_EQ(-2, outside.m_visBox);
    EXPECT_FALSE(outside.m_visible);
    Update(outside, nullptr);
    EXPECT_FALSE(outside.m_visible);
    C3DVector in(50.0f, 50.0f, 10.0f);
    Update(outside, &in);
    EXPECT_EQ(0, outside.m_visBox);
    EXPECT_TRUE(outside.m_visible);

    ParticleEffect effect;
    ASSERT_EQ(1, effect.startEffect(12, def, in, 0.0f, 1.0f, true, -1));
    EXPECT_EQ(0, effect.m_visBox);
    Update(effect);
    // Taken after one visible update. Two hidden updates would add 80 ms if the system still ran.
    int elapsed = effect.m_firstSystem->m_elapsed;
    box->m_enabled = false;
    Update(effect);
    Update(effect);
    EXPECT_FALSE(effect.m_visible);
    EXPECT_TRUE(effect.m_active);
    EXPECT_EQ(elapsed, effect.m_firstSystem->m_elapsed);  // frozen, not freed
    box->m_enabled = true;
    Update(effect);
    EXPECT_TRUE(effect.m_visible);
    // One frame of 40 ms is added to the old value: the time spent hidden is not caught up.
    EXPECT_EQ(elapsed + 40, effect.m_firstSystem->m_elapsed);
}

}  // namespace
