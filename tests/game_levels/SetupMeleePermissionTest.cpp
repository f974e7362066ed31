// Level set-up gives the player back the right to start a melee, whatever the melee of the
// last attempt left behind.
#include <gtest/gtest.h>

#include "game/entities/Soldier.h"
#include "support/MainFixture.h"

namespace {

class SetupMeleePermissionTest : public MainTest {};

TEST_F(SetupMeleePermissionTest, SetupAllowsANewMeleeAndClearsTheCooldown) {
    RecordingMain game;
    // As a melee that was under way when the player died leaves them.
    Soldier::m_bCanMeleeMC = false;
    game.m_meleeCooldown = 7000;
    game.SetupLevel();
    EXPECT_TRUE(Soldier::m_bCanMeleeMC);
    EXPECT_EQ(0, game.m_meleeCooldown);
}

}  // namespace
