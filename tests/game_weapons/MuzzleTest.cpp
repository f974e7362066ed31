// Muzzle flashes: the frame's list of at most ten, the flicker of the scale and the model
// looked up for the render list.
#include <gtest/gtest.h>

#include <memory>

#include "engine/GLObjAnimation3D.h"
#include "game/scene/SceneObject.h"
#include "game/weapons/Muzzle.h"
#include "game/weapons/Weapon.h"
#include "support/MainFixture.h"

namespace {

// Exercises muzzle flashes without drawing them: queueing for the frame, the countdown and flicker
// in Update, and the lookup of the model. The queue is static and shared by all flashes, so it is
// emptied before and after each test. Updates take their time step from the game's frame time,
// which the tests set by hand, and the fixed seed makes the random scales repeatable.
class MuzzleTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        game->SRand(1234);
        Muzzle::InitMuzzlesList();
    }
    void TearDown() override {
        // The list holds plain pointers to flashes that were locals of the test body, so they must
        // not outlive it.
        Muzzle::InitMuzzlesList();
        game.reset();
        MainTest::TearDown();
    }
    std::unique_ptr<RecordingMain> game;
};

TEST_F(MuzzleTest, AFrameListsAtMostTenFlashesInQueueOrder) {
    Muzzle flashes[12];
    // Eleven are started for ten places and the twelfth stays off, so the full list and the off
    // flash are tested apart.
    for (int i = 0; i < 11; ++i) flashes[i].StartMuzzle(0, C3DVector(), 0.0f, 216, false);
    flashes[11].AddToRenderList();  // off: never listed
    for (int i = 0; i < 11; ++i) flashes[i].AddToRenderList();
    ASSERT_EQ(10, Muzzle::s_nMuzzlePerFrame);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(&flashes[i], Muzzle::s_pMuzzlePerFrame[i]) << i;

    // The eleventh flash was turned away above; that it gets in now shows it was refused for lack
    // of room and not for being off.
    Muzzle::InitMuzzlesList();
    flashes[10].AddToRenderList();
    EXPECT_EQ(1, Muzzle::s_nMuzzlePerFrame);
    EXPECT_EQ(&flashes[10], Muzzle::s_pMuzzlePerFrame[0]) << "the next frame starts empty";
}

TEST_F(MuzzleTest, TheScaleFlickersPerFrameAndHoldsInAPausedFrame) {
    Muzzle player, enemy;
    player.StartMuzzle(3, C3DVector(1.0f, 2.0f, 3.0f), 45.0f, 233, true);
    enemy.StartMuzzle(4, C3DVector(), 0.0f, 233, false);
    // The starting scale lies outside the player's flicker range of 0.75 to 0.99, so the checks
    // below fail unless Update picks a new one.
    EXPECT_EQ(1.0f, player.m_scale);

    game->m_frameTime = 33;
    for (int frame = 0; frame < 6; ++frame) {
        player.Update(C3DVector(5.0f, 6.0f, 7.0f), 90.0f, -10.0f);
        enemy.Update(C3DVector(), 0.0f, 0.0f);
        EXPECT_GE(player.m_scale, 0.75f);
        EXPECT_LE(player.m_scale, 0.99f + 1e-6f);
        EXPECT_GE(enemy.m_scale, 1.5f);
        EXPECT_LE(enemy.m_scale, 1.99f + 1e-6f) << "an enemy flash is about twice the player's";
    }
    EXPECT_EQ(233 - 6 * 33, player.m_time);
    EXPECT_EQ(C3DVector(5.0f, 6.0f, 7.0f), player.m_pos);
    EXPECT_EQ(-10.0f, player.m_pitch);

    // A zero frame time stands for a pause: the scale and the remaining 233 - 198 = 35 ms hold,
    // while the position and angles still follow the caller.
    game->m_frameTime = 0;
    float const held = player.m_scale;
    player.Update(C3DVector(), 120.0f, 0.0f);
    EXPECT_EQ(held, player.m_scale);
    EXPECT_EQ(35, player.m_time);
    EXPECT_EQ(120.0f, player.m_yaw);

    // 40 ms is more than the 35 left, so the time ends at or below zero and the flash counts as
    // off from here.
    game->m_frameTime = 40;
    player.Update(C3DVector(), 0.0f, 0.0f);
    EXPECT_LE(player.m_time, 0);
    player.AddToRenderList();
    EXPECT_EQ(0, Muzzle::s_nMuzzlePerFrame) << "a flash whose time ran out is not listed";
    float const last = player.m_scale;
    player.Update(C3DVector(9.0f, 9.0f, 9.0f), 1.0f, 1.0f);
    EXPECT_EQ(last, player.m_scale) << "an off flash is left untouched";
    EXPECT_NE(9.0f, player.m_pos.x);
}

TEST_F(MuzzleTest, TheModelIsTheWeaponTypesFlashObject) {
    std::unique_ptr<GLObjAnimation3D> model(new GLObjAnimation3D(nullptr, nullptr));
    std::unique_ptr<SceneObject> object(new SceneObject());  // does not own the model
    object->m_anim = model.get();
    SceneObject* objects[kWeaponTypes] = {};
    objects[7] = object.get();
    game->m_weaponObjects = objects;

    Muzzle flash;
    flash.StartMuzzle(7, C3DVector(), 0.0f, 200, true);
    EXPECT_EQ(model.get(), flash.GetModel());
    // Type 6 has an empty entry in the table; -1 and kWeaponTypes lie just outside its two ends
    // and must be caught before the array is read.
    for (int type : {6, -1, kWeaponTypes}) {
        flash.m_weaponType = type;
        EXPECT_EQ(nullptr, flash.GetModel()) << type;
    }
    // The table is a local array and the game lives on until TearDown, so the pointer is taken
    // back here.
    game->m_weaponObjects = nullptr;
    object->m_anim = nullptr;
}

}  // namespace
