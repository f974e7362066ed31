// Level 9's scripts on the level's own world (sample level 9, loaded through every load
// step) through the real triggers and runtime: the cases its notes single out.
#include <gtest/gtest.h>

#include "ScriptLevelPlay.h"
#include "game/entities/ParticleEmmiter.h"

namespace {

class Level9Scripts : public ScriptLevelPlay {
protected:
    void SetUp() override {
        MainTest::SetUp();
        Play(9);
    }
    bool SoldierAt(int waypoint) { return Waypoint::GetNpcInWaypoint(waypoint << 8) != nullptr; }
};

// Slot 25 spawns its four soldiers at 0, 2,000, 5,500 and 9,000 ms: two delays in a row add
// up (2,000 + 2,500 + 1,000 for the third).
TEST_F(Level9Scripts, Slot25SpawnsItsSoldiersOnTime) {
    ::Trigger* t = Fire(25);
    struct Row {
        int waypoint, pass;
    };
    int passes = 0;
    for (const Row& row : {Row{448, 1}, Row{482, 21}, Row{460, 56}, Row{483, 91}}) {
        SCOPED_TRACE(row.waypoint);
        EXPECT_FALSE(SoldierAt(row.waypoint));
        passes += PassWhen(t, [&] { return SoldierAt(row.waypoint); });
        EXPECT_EQ(row.pass, passes);
    }
}

// Slot 61 starts its ten emitters together, in the pass whose window reaches 3,000 ms.
TEST_F(Level9Scripts, Slot61StartsItsTenEmittersTogether) {
    std::vector<ParticleEmmiter*> emitters;
    for (int e = 1298; e <= 1307; ++e) {
        emitters.push_back(dynamic_cast<ParticleEmmiter*>(game->m_entities[e]));
        ASSERT_NE(nullptr, emitters.back()) << e;
    }
    ::Trigger* t = Fire(61);
    EXPECT_EQ(31, PassWhen(t, [&] { return emitters.front()->m_running || emitters.back()->m_running; }));
    for (ParticleEmmiter* e : emitters) EXPECT_TRUE(e->m_running) << e->m_levelIndex;
}

}  // namespace
