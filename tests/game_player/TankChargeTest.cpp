// The charge an enemy soldier plants on the player tank of sample level 1: the countdown runs in
// the tank's own frames and ends with the wreck and the player-dead screen.
#include <gtest/gtest.h>

#include <vector>

#include "game/entities/MCTank.h"
#include "game_scene/SampleLevelFrame.h"

namespace {

class WreckEffects : public EffectsMgr {
public:
    int StartParticleSystem(int type, C3DVector&, float, bool, int, int, int, float) override {
        types.push_back(type);
        return 0;
    }
    std::vector<int> types;
};

class TankChargeTest : public SampleLevelFrame {};

TEST_F(TankChargeTest, TheCountdownDestroysTheDrivenTankOnceAndEndsTheGame) {
    LoadSampleLevel(true, false);
    WreckEffects* effects = new WreckEffects();
    game->m_effectsMgr = effects;
    MCTank* tank = game->m_mcTank;
    ASSERT_NE(nullptr, tank);
    game->m_state = 20;
    game->m_frameTime = 40;
    game->SwitchControl(tank, false);
    tank->SetCamera(0, -1);
    ASSERT_GT(tank->m_life, 0);

    tank->m_deathTime = 3000;
    for (int f = 0; f < 74; ++f) tank->Update();  // 2960 ms: 40 left
    EXPECT_EQ(40, tank->m_deathTime);
    EXPECT_GT(tank->m_life, 0);
    EXPECT_TRUE(effects->types.empty());

    tank->Update();
    EXPECT_EQ(0, tank->m_life);
    EXPECT_EQ(-1, tank->m_deathTime);
    EXPECT_EQ(19, tank->m_state);
    EXPECT_EQ(std::vector<int>{11}, effects->types) << "one wreck explosion";
    EXPECT_FLOAT_EQ(0.5f, game->m_timeScale);

    for (int f = 0; f < 400 && game->m_state != 58; ++f) tank->Update();
    EXPECT_EQ(58, game->m_state) << "the destroyed tank's row ends in the player-dead screen";
    EXPECT_EQ(std::vector<int>{11}, effects->types);
}

}  // namespace
