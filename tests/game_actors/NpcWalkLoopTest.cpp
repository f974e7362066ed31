// A sample rifleman walking through the real loop on the sample level: put into his walk
// (state 8) on the rising ground south of the origin, each frame he steps his walk's
// displacement per animation cycle and keeps his feet on the ground. Walking free (as in a
// fight with the player), he looks ahead for what blocks his way: he turns off toward the
// end of the yard wall, and a crate in his way stops him at it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/GLObjAnimation3D.h"
#include "game/Main.h"
#include "game/entities/NPC.h"
#include "tests/support/PlayLoop.h"
#include "tests/game_actors/SampleRifleman.h"
#include "tests/support/SampleDataRun.h"
#include "tools/datakit/SampleLevelObjects.h"

namespace {

class NpcWalkLoopTest : public SampleDataRun {};

struct Step {
    float x, y, z, ground, expected;
    int state;
};

// One frame of a free walk: where he is and where he is heading.
struct FreeStep {
    float x, y;
    bool avoiding, blocked;
    float objectiveX, objectiveY;
};

// A rifleman put down at `from` walking (state 8) toward `to` for `frames` frames, in a fight
// with the player so that he walks free (looks ahead, tests his steps against the level's
// geometry). Whenever he is not on a detour he is sent on toward `to` again, as the fight's
// steering does. Returns his frames; empty when he could not be put in.
std::vector<FreeStep> WalkFree(C3DVector from, C3DVector to, int frames) {
    static std::vector<FreeStep> steps;
    static NPC* npc;
    static C3DVector start, goal;
    static int last;
    static bool freeMove;
    steps.clear();
    freeMove = false;
    npc = nullptr;
    start = from;
    goal = to;
    last = 10 + frames;
    PlayLoop run;
    run.nullGL = true;
    run.onTurn = [](Main& game, int turn) {
        if (game.m_state != GS_PLAY) return false;
        if (turn == 10) {
            game.SRand(7);
            npc = SampleRifleman(game);
            if (npc == nullptr || game.m_player == nullptr) return false;
            npc->m_pos->Set(start.x, start.y, npc->GetTerrainHeight(start.x, start.y, 1000.0f, false, true));
            npc->m_meleePartner = game.m_player->m_levelIndex;
            npc->m_state = 0;
            npc->SetState(8, 90.0f);
            *npc->m_objectivePos = goal;
            freeMove = npc->IsFreeMove();
        }
        if (turn > 10 && npc != nullptr) {
            steps.push_back({npc->m_pos->x, npc->m_pos->y, npc->m_avoiding, npc->m_moveBlocked,
                             npc->m_objectivePos->x, npc->m_objectivePos->y});
            if (!npc->m_avoiding) *npc->m_objectivePos = goal;
        }
        return turn < last;
    };
    EXPECT_EQ(0, run.Run());
    EXPECT_TRUE(run.reachedPlay);
    EXPECT_NE(nullptr, npc);  // the level's soldiers are gone with the game: not read past here
    EXPECT_TRUE(freeMove);
    return steps;
}

// How far (x, y) lies outside the axis-aligned rectangle [x0, x1] x [y0, y1]; 0 inside.
float OutsideBy(float x, float y, float x0, float y0, float x1, float y1) {
    float dx = x < x0 ? x0 - x : (x > x1 ? x - x1 : 0.0f);
    float dy = y < y0 ? y0 - y : (y > y1 ? y - y1 : 0.0f);
    return std::hypot(dx, dy);
}

}  // namespace

TEST_F(NpcWalkLoopTest, AWalkingRiflemanStepsHisDisplacementPerCycleOnTheGround) {
    setenv("LANG", "en_US.UTF-8", 1);
    static std::vector<Step> steps;
    static NPC* npc;
    steps.clear();
    npc = nullptr;
    PlayLoop run;
    run.nullGL = true;
    run.onTurn = [](Main& game, int turn) {
        if (game.m_state != GS_PLAY) return false;
        if (turn == 10) {
            npc = SampleRifleman(game);
            if (npc == nullptr) return false;
            // One of the riflemen the start trigger spawned, moved onto open, rising ground.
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

// Heading north from the road for the yard behind the wall (the wall runs from x -700 to
// -300 at y 240..260), he sees the wall ahead and turns off for a point past its east end;
// he never walks into the wall.
TEST_F(NpcWalkLoopTest, AFreeWalkerTurnsOffForTheEndOfTheWallAhead) {
    setenv("LANG", "en_US.UTF-8", 1);
    std::vector<FreeStep> steps = WalkFree(C3DVector(-450, 100, 0), C3DVector(-250, 330, 0), 40);
    ASSERT_GE(steps.size(), 40u);
    size_t turned = steps.size();
    for (size_t i = 0; i < steps.size() && turned == steps.size(); ++i) {
        if (steps[i].avoiding) turned = i;
    }
    ASSERT_LT(turned, steps.size()) << "no detour";
    FreeStep const& at = steps[turned];
    EXPECT_GT(at.objectiveX, -300.0f) << "past the wall's east end";
    EXPECT_LT(at.objectiveY, 240.0f) << "on his side of the wall";
    EXPECT_LT(at.y, 240.0f - 56.0f) << "turned before reaching it";
    const float bearingToGoal = std::atan2(330.0f - at.y, -250.0f - at.x);
    const float bearingToDetour = std::atan2(at.objectiveY - at.y, at.objectiveX - at.x);
    EXPECT_LT(bearingToDetour, bearingToGoal - 0.2f) << "turned east of his straight way";
    for (FreeStep const& s : steps) {
        EXPECT_GT(OutsideBy(s.x, s.y, -700, 240, -300, 260), 50.0f) << s.x << "," << s.y;
    }
}

// Heading west along y = -200 toward the crate at (-300, -200) (100 wide), with the second
// crate and the sandbags close on either side, he finds no way round: his steps into it are
// refused and he stands at it, outside it, from then on.
TEST_F(NpcWalkLoopTest, AFreeWalkerStopsAtACrateHeCannotPass) {
    setenv("LANG", "en_US.UTF-8", 1);
    std::vector<FreeStep> steps = WalkFree(C3DVector(-100, -200, 0), C3DVector(-500, -200, 0), 40);
    ASSERT_GE(steps.size(), 40u);
    EXPECT_LT(steps[0].x, -100.0f) << "walking west";
    EXPECT_TRUE(steps.back().blocked);
    for (size_t i = steps.size() - 10; i < steps.size(); ++i) {
        EXPECT_FLOAT_EQ(steps.back().x, steps[i].x) << "standing";
        EXPECT_FLOAT_EQ(steps.back().y, steps[i].y);
    }
    EXPECT_LT(steps.back().x, -150.0f) << "he came up to it";
    for (FreeStep const& s : steps) {
        EXPECT_GT(OutsideBy(s.x, s.y, -350, -250, -250, -150), 50.0f) << s.x << "," << s.y;
    }
}
