// An enemy's hit on the soldier in cover: the cover stops it only when the shooter stands
// on the far side of the cover; from the soldier's own side the hit lands, and the flag that
// says so lives no longer than that hit.
#include "game/entities/CollisionGeometry.h"
#include "support/MainFixture.h"
#include "tests/game_player/LifeFixture.h"

namespace {

class FlankedCover : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        rig.Build(game.get());
        cover.reset(new CollisionGeometry(nullptr, 3));
        cover->m_pos->Set(0.0f, 0.0f, 0.0f);
        cover->m_life = cover->m_fullLife = 1000;
        cover->m_meshBase = 5;  // destroyable, so the absorbed hits show on it
        rig.table[3] = cover.get();
        rig.mc->m_pos->Set(0.0f, -60.0f, 0.0f);  // south of the cover, hiding from the north
        rig.mc->m_state = 102;                   // high cover
        rig.mc->m_coverEntityIdx = 3;
    }
    void TearDown() override {
        rig.table[3] = nullptr;
        rig.Release();
        cover.reset();
        Entity::m_game = nullptr;
        game.reset();
        MainTest::TearDown();
    }
    // An enemy rifleman at (x, y) whose next shot at the soldier hits.
    NPC& Shooter(float x, float y) {
        NPC& npc = rig.AddNPC(2, TypeOfClass(1));
        npc.m_pos->Set(x, y, 0.0f);
        npc.m_target = 0;
        for (int& bits : npc.m_shootSequence) bits = 0xF;
        npc.m_shotsToNextBit = 0;
        return npc;
    }

    std::unique_ptr<RecordingMain> game;
    SoldierRig rig;
    std::unique_ptr<CollisionGeometry> cover;
};

TEST_F(FlankedCover, OnlyAShooterOnTheSoldiersSideOfTheCoverHurtsHim) {
    struct Case {
        char const* what;
        float x, y;
        int coverIdx;
        bool soldierHurt;
    };
    Case const cases[] = {
        {"across the cover", 0, 500, 3, false},
        {"across the cover, off to one side", 400, 100, 3, false},
        {"behind the soldier", 0, -500, 3, true},
        {"round the end of the cover", 400, -100, 3, true},
        {"level with the cover", 500, 0, 3, false},  // neither side
        {"behind, but no cover geometry kept", 0, -500, -1, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        rig.mc->m_life = 100;
        rig.mc->m_sniperImmunityTime = 0;  // a rifle hit shields him from the next
        rig.mc->m_coverEntityIdx = c.coverIdx;
        cover->m_life = 1000;
        NPC& npc = Shooter(c.x, c.y);
        ASSERT_TRUE(npc.HurtTarget(-10));
        EXPECT_EQ(c.soldierHurt ? 90 : 100, rig.mc->m_life);
        EXPECT_EQ(c.soldierHurt || c.coverIdx < 0 ? 1000 : 990, cover->m_life);
        EXPECT_EQ(0, rig.mc->m_flanked) << "the flag outlives the hit";
    }
}

}  // namespace
