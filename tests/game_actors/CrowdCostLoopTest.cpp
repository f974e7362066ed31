// What a crowd of riflemen costs a turn, through the real loop: a rifleman near the camera
// and in its view is posed every turn, one far from it every second turn and drawn in the
// turn between with the pose before, bit for bit; and the answer a rifleman has about his
// line of fire to the player is never older than his cycle while he asks every turn, and
// matches a fresh sight test whenever it is renewed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/C3DRenderObject.h"
#include "engine/GLObjAnimation3D.h"
#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/entities/MC.h"
#include "game/entities/NPC.h"
#include "game/entities/Soldier.h"
#include "game/weapons/Weapon.h"
#include "tests/game_actors/SampleRifleman.h"
#include "tests/support/PlayLoop.h"
#include "tests/support/SampleDataRun.h"

namespace {

class CrowdCostLoopTest : public SampleDataRun {};

enum { kPlaceTurn = 10, kFirstWatched = 14, kLastTurn = 74 };

// The rifleman stood `ahead` units along the player's view (kept there every turn).
void StandAhead(Main& game, NPC* npc, float ahead) {
    MC* mc = game.m_mc;
    float const yaw = mc->m_cameraYaw / 57.29578f;
    float const x = mc->m_pos->x + ahead * std::cos(yaw), y = mc->m_pos->y + ahead * std::sin(yaw);
    npc->m_pos->Set(x, y, npc->GetTerrainHeight(x, y, mc->m_pos->z + 500.0f, false, true));
}

// The run's common start: play seeded, the sample rifleman taken at kPlaceTurn. False while
// there is none yet (goOn: whether the run goes on).
bool RiflemanTaken(Main& game, int turn, NPC*& npc, bool& goOn) {
    goOn = game.m_state == GS_PLAY;
    if (!goOn) return false;
    if (turn == 1) game.SRand(7);
    if (turn == kPlaceTurn) npc = SampleRifleman(game);
    goOn = turn < kPlaceTurn;
    return npc != nullptr;
}

std::vector<C3DMatrix44> Pose(NPC* npc) {
    GLObjAnimation3D* body = npc->m_models[npc->m_modelVariant][0];
    C3DRenderObject* ro = body->m_pRenderObject;
    return std::vector<C3DMatrix44>(ro->m_pLocal, ro->m_pLocal + ro->m_numPivots);
}

// Per watched turn: whether his pose changed since the turn before.
std::vector<bool> PoseChanges(float ahead) {
    static std::vector<bool> changes;
    static std::vector<C3DMatrix44> last;
    static NPC* npc;
    static float s_ahead;
    changes.clear();
    last.clear();
    npc = nullptr;
    s_ahead = ahead;
    PlayLoop run;
    run.nullGL = true;
    run.onTurn = [](Main& game, int turn) {
        bool goOn = true;
        if (!RiflemanTaken(game, turn, npc, goOn)) return goOn;
        if (turn >= kPlaceTurn) StandAhead(game, npc, s_ahead);
        if (turn >= kFirstWatched) {
            std::vector<C3DMatrix44> const now = Pose(npc);
            if (!last.empty()) {
                changes.push_back(std::memcmp(now.data(), last.data(), now.size() * sizeof(C3DMatrix44)) != 0);
            }
            last = now;
        }
        return turn < kLastTurn;
    };
    EXPECT_EQ(0, run.Run());
    EXPECT_TRUE(run.reachedPlay);
    return changes;
}

}  // namespace

TEST_F(CrowdCostLoopTest, ARiflemanFarFromTheCameraIsPosedEverySecondTurnANearOneEveryTurn) {
    setenv("LANG", "en_US.UTF-8", 1);
    struct Case {
        float ahead;
        bool everyTurn;
    };
    for (Case const c : {Case{250.0f, true}, Case{Soldier::kFarPose + 400.0f, false}}) {
        SCOPED_TRACE(c.ahead);
        std::vector<bool> const changes = PoseChanges(c.ahead);
        ASSERT_GE(changes.size(), 40u);
        // His animation holds some poses for a while; a new pose two turns running shows a
        // turn the far rate would have left out.
        int changed = 0, running = 0;
        for (size_t i = 0; i < changes.size(); ++i) {
            changed += changes[i] ? 1 : 0;
            running += i > 0 && changes[i] && changes[i - 1] ? 1 : 0;
        }
        if (c.everyTurn) {
            EXPECT_GE(running, 10);
        } else {
            EXPECT_EQ(0, running);
            EXPECT_GE(changed, 10);   // he still moves, a new pose every second turn
        }
    }
}

TEST_F(CrowdCostLoopTest, ARiflemansLineOfFireAnswerIsRenewedWithinHisCycleAndIsThatOfAFreshTest) {
    setenv("LANG", "en_US.UTF-8", 1);
    static NPC* npc;
    static int sinceFresh, worstAge, renewed, mismatched;
    static bool lastAnswer;
    npc = nullptr;
    sinceFresh = worstAge = renewed = mismatched = 0;
    lastAnswer = false;
    PlayLoop run;
    run.nullGL = true;
    run.onTurn = [](Main& game, int turn) {
        bool goOn = true;
        if (!RiflemanTaken(game, turn, npc, goOn)) return goOn;
        // He stands in the open before the player, then beside him, asked every turn.
        StandAhead(game, npc, turn < 40 ? 400.0f : 150.0f);
        int const p = game.m_player->m_levelIndex;
        bool const answer = npc->CanFireTarget(p);
        Weapon* w = npc->m_weapons[npc->m_currentWeapon];
        Entity* target = game.EntityAt(p);
        C3DVector point(target->m_pos->x, target->m_pos->y, target->m_pos->z + 130.0f);
        bool const fresh = w->canTargetPos(&point, 65.0f);
        if (npc->m_lineOfFireTurn == game.m_frameCounter) {
            ++renewed;
            sinceFresh = 0;
            if (answer != fresh) ++mismatched;
        } else {
            ++sinceFresh;
            EXPECT_EQ(answer, lastAnswer);
        }
        worstAge = std::max(worstAge, sinceFresh);
        lastAnswer = answer;
        return turn < kLastTurn;
    };
    EXPECT_EQ(0, run.Run());
    EXPECT_TRUE(run.reachedPlay);
    EXPECT_EQ(0, mismatched);
    int const cycle = NPC::kLineOfFireTurns;
    EXPECT_LT(worstAge, cycle);
    EXPECT_GE(renewed, (kLastTurn - kPlaceTurn) / cycle - 1);
}
