// Level 10's scripts on the level's own world (sample level 10, loaded through every load
// step) through the real triggers and runtime: the cases its notes single out.
#include <gtest/gtest.h>

#include "ScriptLevelPlay.h"
#include "game/gui/CMessageSystem.h"

namespace {

class Level10Scripts : public ScriptLevelPlay {
protected:
    void SetUp() override {
        MainTest::SetUp();
        Play(10);
    }
};

// Slot 128, the ending: its message at once, the mission completed at 6,000 ms (pass 61).
TEST_F(Level10Scripts, Slot128CompletesTheMissionAt6000) {
    ::Trigger* t = Fire(128);
    EXPECT_EQ(1, PassWhen(t, [&] { return game->m_messageSystem != nullptr && game->m_messageSystem->GetSound() == 371; }));
    EXPECT_FALSE(game->m_missionCompleted);
    EXPECT_EQ(60, PassWhen(t, [&] { return game->m_missionCompleted; }));
}

// Trigger 401 runs slot 50: 400 on and 401 off in one pass, and nothing more until 401 fires
// again.
TEST_F(Level10Scripts, Trigger401PlaysSlot50OnceAFiring) {
    ASSERT_EQ(401, map.triggerOfSlot.at(50));
    game->m_entities[400]->EnableEntity(false);
    ::Trigger* t = Fire(50);
    t->Update();
    EXPECT_TRUE(Enabled(400));
    EXPECT_FALSE(Enabled(401));
    game->m_entities[400]->EnableEntity(false);
    for (int k = 0; k < 5; ++k) t->Update();
    EXPECT_FALSE(Enabled(400));
}

}  // namespace
