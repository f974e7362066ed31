// The player tank of sample level 1, loaded with the level: its record, definition, figure
// and state table; driven forward and firing its cannon until the clip asks for a reload.
#include <gtest/gtest.h>

#include "game/entities/ActorData.h"
#include "game/entities/MCTank.h"
#include "game/weapons/Weapon.h"
#include "game_scene/SampleLevelFrame.h"
#include "tools/datakit/SampleTank.h"

namespace {

class TankSampleLevelTest : public SampleLevelFrame {};

TEST_F(TankSampleLevelTest, TheLevelsTankLoadsDrivesAndReloadsAfterAShot) {
    using namespace datakit::sample;
    LoadSampleLevel(true, false);
    MCTank* tank = game->m_mcTank;
    ASSERT_NE(nullptr, tank);
    EXPECT_EQ(31, tank->m_templateId);
    EXPECT_EQ(6, tank->m_definition);
    ASSERT_NE(nullptr, tank->m_actorData);
    EXPECT_EQ(game->m_actorDefinitions[6], tank->m_actorData);
    EXPECT_EQ(kTankStateCount, tank->m_actorData->m_stateCount);
    EXPECT_NE(nullptr, tank->m_models);
    EXPECT_FALSE(tank->m_isControlled);
    EXPECT_EQ(0, tank->m_state);
    EXPECT_FLOAT_EQ(kTankX, tank->m_pos->x);
    EXPECT_FLOAT_EQ(kTankY, tank->m_pos->y);
    EXPECT_FLOAT_EQ(kTankYaw, tank->m_yaw);
    ASSERT_EQ(2, tank->m_weaponCount);

    // The soldier far off: the tank cannot be climbed from there.
    game->m_state = 20;
    game->m_frameTime = 40;
    tank->Update();
    EXPECT_EQ(3, game->m_player->m_tankProximity);

    game->SwitchControl(tank, false);
    tank->SetCamera(0, -1);
    tank->m_input.keysHeld = 0x1000;  // stick up: ahead, along the camera
    for (int f = 0; f < 30; ++f) tank->Update();
    EXPECT_FLOAT_EQ(0.6f, tank->m_speed);
    // Ahead along its heading (west, as the level places it).
    EXPECT_LT(tank->m_pos->x, kTankX - 300.0f);
    EXPECT_NEAR(kTankY, tank->m_pos->y, 1.0f);

    tank->m_input.keysHeld = 0;
    Weapon& cannon = *tank->m_weapons[0];
    ASSERT_TRUE(cannon.HasBulletsInClip());
    tank->SetState(2, tank->m_yaw);
    bool reloaded = false;
    for (int f = 0; f < 40 && !reloaded; ++f) {
        tank->Update();
        reloaded = tank->m_state == kTankReloadState;
    }
    EXPECT_TRUE(reloaded);
    EXPECT_FALSE(cannon.HasBulletsInClip());
    EXPECT_EQ(2, tank->m_actorData->GetState(kTankReloadState)->m_nextState);
}

}  // namespace
