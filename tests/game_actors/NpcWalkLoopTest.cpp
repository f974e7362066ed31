// A sample rifleman walking through the real loop on the sample level: put into his walk
// (state 8) on the rising ground south of the origin, each frame he steps his walk's
// displacement per animation cycle and keeps his feet on the ground.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/GLObjAnimation3D.h"
#include "game/Main.h"
#include "game/entities/NPC.h"
#include "tests/support/PlayLoop.h"
#include "tests/support/SampleDataRun.h"

namespace {

class NpcWalkLoopTest : public SampleDataRun {};

struct Step {
    float x, y, z, ground, expected;
    int state;
};

}  // namespace

TEST_F(NpcWalkLoopTest, AWalkingRiflemanStepsHisDisplacementPerCycleOnTheGround) {
    setenv("LANG", "en_US.UTF-8", 1);
    static std::vector<Step> steps;
    static NPC* npc;
    steps.clear();
    npc = nullptr;
    PlayLoop run;
    run.onTurn = [](Main& game, int turn) {
        if (game.m_state != GS_PLAY) return false;
        if (turn == 10) {
            for (int i = 0; game.m_npcPool != nullptr && i < game.m_npcPoolSize && npc == nullptr; ++i) {
                NPC* n = game.m_npcPool[i];
                if (n != nullptr && n->IsActive() && n->m_definition == 3) npc = n;
            }
            if (npc == nullptr) return false;
            // STUB(npc-behaviour): the script's spawn does nothing yet; he is put in by hand.
            npc->m_pos->Set(-330.0f, -420.0f, 0.0f);
            npc->m_pos->z = npc->GetTerrainHeight(-330.0f, -420.0f, 1000.0f, false, true);
            npc->m_state = 0;
            npc->SetState(8, 90.0f);
        }
        if (turn > 10 && npc != nullptr) {
            Step s;
            s.x = npc->m_pos->x;
            s.y = npc->m_pos->y;
            s.z = npc->m_pos->z;
            s.ground = npc->GetTerrainHeight(s.x, s.y, s.z + 200.0f, false, true);
            s.state = npc->m_state;
            // The step of the coming frame: displacement x frame x speed / cycle length.
            GLObjAnimation3D* model =
                npc->m_models != nullptr && npc->m_models[npc->m_modelVariant] != nullptr
                    ? npc->m_models[npc->m_modelVariant][0]
                    : nullptr;
            s.expected =
                model != nullptr ? npc->m_displacement * 40.0f * npc->m_animSpeed * model->m_invTotalTime : -1.0f;
            steps.push_back(s);
        }
        return turn < 60;
    };
    EXPECT_EQ(0, run.Run());
    ASSERT_TRUE(run.reachedPlay);
    ASSERT_NE(nullptr, npc);
    ASSERT_GE(steps.size(), 40u);
    // Frames 5 to 40 of the walk: away from the origin, which he heads for while nothing
    // else steers him.
    for (size_t i = 5; i < 40; ++i) {
        SCOPED_TRACE(i);
        Step const& a = steps[i - 1];
        Step const& b = steps[i];
        EXPECT_EQ(8, b.state);
        ASSERT_GT(a.expected, 0.0f);
        EXPECT_NEAR(a.expected, std::hypot(b.x - a.x, b.y - a.y), 0.01f * a.expected);
        EXPECT_NEAR(b.ground, b.z, 0.5f) << "on the ground";
    }
    EXPECT_GT(steps[39].z - steps[5].z, 3.0f) << "the ground rises on his way";
}
