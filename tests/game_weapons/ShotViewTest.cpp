// What a player shot does to the view and where it finds the muzzle in first person: a gun's
// camera shake waits while the view is turned by hand (the recoil does not), and the
// first-person weapon model gives the muzzle only for rows that have first-person animations;
// the free aim looks where the camera looks.
#include <gtest/gtest.h>

#include "engine/Math.h"
#include "game/entities/ActorWeapon.h"
#include "game/scene/Camera.h"
#include "game/scene/CameraController.h"
#include "game/scene/ManualCamera.h"
#include "tests/game_weapons/PoolFixture.h"

namespace {

class ShotViewTest : public PoolTest {
protected:
    void SetUp() override {
        PoolTest::SetUp();
        controller = new CameraController();
        game->m_cameraController = controller;
        game->m_player = &player;
        player.m_pos->Set(100.0f, 200.0f, 0.0f);
    }
    void TearDown() override {
        game->m_cameraController = nullptr;
        delete controller;
        PoolTest::TearDown();
    }
    void Arm(Weapon& w, int type) {
        w.m_owner = &player;
        w.m_type = type;
        w.m_ownerKind = Weapon::OWNER_PLAYER;
        w.m_bulletsInClip = 10;
    }

    CameraController* controller = nullptr;
    TestPlayer player;
};

TEST_F(ShotViewTest, AGunShakesTheViewOnlyWhenItIsNotTurnedByHandAndAlwaysRecoils) {
    int gun = -1;  // a fixed machine gun that has a recoil
    for (int r = 0; r < kWeaponTypes && gun < 0; ++r)
        if (WEAPON_TYPE[r][0] == 9 && WEAPON_TYPE[r][42] != -1) gun = r;
    ASSERT_GE(gun, 0);
    struct Case { unsigned char lookFlags; bool shakes; } const cases[] = {{0, true}, {1, false}, {4, false}};
    for (auto const& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.lookFlags));
        Bullet::ResetBulletPool();
        Camera* cam = controller->m_currentCamera;
        ASSERT_NE(nullptr, cam);
        cam->ResetCameraShake();
        cam->m_shakeActive = false;
        cam->m_recoilActive = false;
        game->m_lookFlags = c.lookFlags;
        Weapon w;
        Arm(w, gun);
        ASSERT_TRUE(w.FireNewBullet());
        EXPECT_EQ(c.shakes, cam->m_shakeActive);
        EXPECT_TRUE(cam->m_recoilActive);
    }
    game->m_lookFlags = 0;
}

TEST_F(ShotViewTest, InFirstPersonTheMuzzleIsOnTheWeaponModelOfRowsThatHaveOne) {
    // Rows away from the guns and vehicles, with a muzzle pivot: one with first-person
    // animations and one without.
    int withModel = -1, without = -1;
    for (int r = 0; r < kWeaponTypes; ++r) {
        const int cls = WEAPON_TYPE[r][0];
        if ((cls >= 9 && cls <= 12) || WEAPON_TYPE[r][48] < 0) continue;
        if (WEAPON_ANIMATIONS[r][0] > 0 && withModel < 0) withModel = r;
        if (WEAPON_ANIMATIONS[r][0] <= 0 && without < 0) without = r;
    }
    ASSERT_GE(withModel, 0);
    ASSERT_GE(without, 0);
    player.m_actorWeapon = new ActorWeapon();  // no models: its pivots sit at the actor's origin
    player.m_modelVariant = 1;
    ASSERT_TRUE(player.InFirstPersonView());

    Weapon w;
    Arm(w, withModel);
    C3DVector at(-1.0f, -1.0f, -1.0f);
    ASSERT_TRUE(w.ComputeMuzzlePos(at));
    EXPECT_EQ(C3DVector(100.0f, 200.0f, 0.0f), at);

    // Without first-person animations the third-person model is asked, and there is none.
    Arm(w, without);
    EXPECT_FALSE(w.ComputeMuzzlePos(at));

    // Out of first person the same row also goes to the (missing) third-person model.
    player.m_modelVariant = 0;
    Arm(w, withModel);
    EXPECT_FALSE(w.ComputeMuzzlePos(at));
}

TEST_F(ShotViewTest, TheFreeAimIsLevelWithALevelCameraWhateverThePresetsHeight) {
    Weapon w(&player, 0, Weapon::OWNER_PLAYER, 0);
    Weapon* slots[1] = {&w};
    player.m_weapons = slots;
    player.m_weaponCount = 1;
    player.m_currentWeapon = 0;
    player.m_cameraPitch = 0.0f;
    for (int preset : {0, 44}) {  // heights 150 and 34, no pitch offset
        SCOPED_TRACE(preset);
        ASSERT_EQ(0.0f, ManualCamera::CAMERA_PARAMS[preset][2]);
        controller->m_preset = preset;
        w.UpdateCrossHairPlayer();
        EXPECT_NEAR(0.0f, Math::NormAngleCenter(w.m_pitch - static_cast<float>(WEAPON_TYPE[0][32]), 0.0f), 1e-3f);
    }
    player.m_weapons = nullptr;
    player.m_weaponCount = 0;
}

}  // namespace
