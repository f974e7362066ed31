// A projectile still in flight when its level is unloaded: its shooter was one of the level's
// actors, so the unload takes it out of the pool and the next frame's projectile update
// touches nothing of the freed level.
#include <gtest/gtest.h>

#include "game/entities/NPC.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/Weapon.h"
#include "tests/game_scene/SampleLevelFrame.h"

namespace {

class LevelUnloadProjectileTest : public SampleLevelFrame {
protected:
    void SetUp() override {
        MainTest::SetUp();
        Bullet::ResetBulletPool();
        LoadSampleLevel(true, false);
    }
    void TearDown() override {
        Bullet::ResetBulletPool();
        SampleLevelFrame::TearDown();
    }
};

}  // namespace

TEST_F(LevelUnloadProjectileTest, TheUnloadEmptiesThePoolOfTheLevelsProjectiles) {
    ASSERT_GT(game->m_npcPoolSize, 0);
    NPC* shooter = game->m_npcPool[0];
    ASSERT_NE(nullptr, shooter);
    const int slot = Bullet::GetBulletPoolFreeSlot(Weapon::OWNER_PLAYER);
    ASSERT_GE(slot, 0);
    Bullet& b = Bullet::m_bulletPool[slot];
    b = Bullet();
    b.m_owner = shooter;  // a shot fired under the player's rules, 1000 units to go
    b.m_ownerKind = Weapon::OWNER_PLAYER;
    b.m_weaponType = 0;
    b.m_startPos = b.m_pos = *shooter->m_pos;
    b.m_targetPos = b.m_startPos + C3DVector(1000.0f, 0.0f, 0.0f);
    b.m_range = 5000.0f;
    b.m_speed = 1.0f;
    b.m_cosYaw = b.m_cosPitch = 1.0f;
    b.m_alive = true;
    b.m_poolSlot = slot;

    game->UnloadLevelData();

    EXPECT_FALSE(Bullet::m_bulletPoolFullSlot[slot]);
    game->m_frameTime = 16;
    Bullet::UpdateBulletPool();  // the next level's first frame: the shooter is gone
    EXPECT_FALSE(Bullet::m_bulletPoolFullSlot[slot]);
}
