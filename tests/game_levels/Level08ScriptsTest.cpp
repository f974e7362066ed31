// Level 8's scripts on the level's own world (sample level 8, loaded through every load
// step) through the real triggers and runtime: the cases its notes single out.
#include <gtest/gtest.h>

#include "ScriptLevelPlay.h"

namespace {

class Level8Scripts : public ScriptLevelPlay {
protected:
    void SetUp() override {
        MainTest::SetUp();
        Play(8);
    }
};

// Slot 44 switches entity 217 off at 8,500 ms and on again at 10,500 ms, in the pass of its
// own Disable(-1): pass 86 holds (8,400, 8,500], pass 106 (10,400, 10,500].
TEST_F(Level8Scripts, Slot44SwitchesEntity217OffAndOnInItsLastPass) {
    game->m_entities[217]->EnableEntity(true);
    ::Trigger* t = Fire(44);
    EXPECT_EQ(86, PassWhen(t, [&] { return !Enabled(217); }));
    EXPECT_TRUE(t->m_enabled);
    EXPECT_EQ(20, PassWhen(t, [&] { return Enabled(217); }));
    EXPECT_FALSE(t->m_enabled) << "its Disable(-1) in the same pass";
}

// Slot 72's FadeIn(1) moves the FadeOut(1000) after it to 1 ms: the script ends at 1,001 ms,
// in pass 12, whose window (1,000, 1,100] holds it.
TEST_F(Level8Scripts, Slot72EndsAt1001) {
    ::Trigger* t = Fire(72);
    EXPECT_EQ(12, PassWhen(t, [&] { return !t->m_fired; }));
}

}  // namespace
