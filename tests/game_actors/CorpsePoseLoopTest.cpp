// A kept corpse through the real loop: a rifleman killed in the player's view dies and lies
// in the pose his dying animation ended in until he fades. Every frame he is drawn with the
// pose a whole pass makes from the same inputs, bit for bit; and a run in which every frame
// makes his pose whole again, nothing kept from the frame before, leaves him where, in the
// state, with the life and the fade the ordinary run does. (The presented pixels of two
// runs in one process are not compared: the particles' draws differ between any two runs.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/GLObjAnimation3D.h"
#include "engine/C3DRenderObject.h"
#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/entities/MC.h"
#include "game/entities/NPC.h"
#include "tests/support/PlayLoop.h"
#include "tests/game_actors/SampleRifleman.h"
#include "tests/support/SampleDataRun.h"
#include "tools/datakit/SampleLevelObjects.h"

namespace {

class CorpsePoseLoopTest : public SampleDataRun {};

struct Frame {
    int state = -1, life = -1;
    float x = 0.0f, y = 0.0f, z = 0.0f, alpha = 0.0f;
    bool visible = false;
    bool drawnAsWhole = true;  // the pose he was last drawn with equals a whole pass's
    bool held = false;         // his pose held (a corpse's)
};

enum { kKillTurn = 10, kLastTurn = 130 };

// Whether the model's matrices equal those a whole pass makes from its inputs as they are
// (what the last pass was given, no extra transforms outside an update).
bool PoseIsWhole(GLObjAnimation3D* model) {
    C3DRenderObject* ro = model->m_pRenderObject;
    if (ro == nullptr || ro->m_pLocal == nullptr) return true;
    std::vector<C3DMatrix44> const local(ro->m_pLocal, ro->m_pLocal + ro->m_numPivots);
    std::vector<C3DMatrix44> const animated(ro->m_pAnimated, ro->m_pAnimated + ro->m_numPivots);
    ro->m_player.m_channel.ForgetPose();
    model->ApplyAnim1(true);
    return std::memcmp(local.data(), ro->m_pLocal, local.size() * sizeof(C3DMatrix44)) == 0 &&
           std::memcmp(animated.data(), ro->m_pAnimated, animated.size() * sizeof(C3DMatrix44)) == 0;
}

// The rifleman put down 250 units ahead of the player's view and killed there; his frames
// from the kill on. With `whole`, every frame forgets the poses his models hold.
std::vector<Frame> KilledAhead(bool whole) {
    static std::vector<Frame> frames;
    static NPC* npc;
    static bool forget;
    frames.clear();
    npc = nullptr;
    forget = whole;
    PlayLoop run;
    run.nullGL = true;
    run.onTurn = [](Main& game, int turn) {
        if (game.m_state != GS_PLAY) return false;
        if (turn == 1) game.SRand(7);
        if (turn == kKillTurn) {
            npc = SampleRifleman(game);
            MC* mc = game.m_mc;
            if (npc == nullptr || mc == nullptr) return false;
            float const yaw = mc->m_cameraYaw / 57.29578f;
            float const x = mc->m_pos->x + 250.0f * std::cos(yaw), y = mc->m_pos->y + 250.0f * std::sin(yaw);
            npc->m_pos->Set(x, y, npc->GetTerrainHeight(x, y, mc->m_pos->z + 500.0f, false, true));
            npc->Kill(npc->GetDyingState());
        }
        if (turn > kKillTurn && npc != nullptr) {
            Frame f;
            f.state = npc->m_state;
            f.life = npc->m_life;
            f.x = npc->m_pos->x;
            f.y = npc->m_pos->y;
            f.z = npc->m_pos->z;
            f.alpha = npc->m_alpha;
            f.visible = npc->m_visible;
            for (int p = 0; npc->m_models != nullptr && p < npc->m_actorData->m_partCount; ++p) {
                GLObjAnimation3D* model = npc->m_models[npc->m_modelVariant][p];
                if (model == nullptr || model->m_pRenderObject == nullptr) continue;
                if (!model->m_hold) continue;
                f.held = true;
                f.drawnAsWhole = f.drawnAsWhole && PoseIsWhole(model);
                if (forget) model->m_pRenderObject->m_player.m_channel.ForgetPose();
            }
            frames.push_back(f);
        }
        return turn < kLastTurn;
    };
    EXPECT_EQ(0, run.Run());
    EXPECT_TRUE(run.reachedPlay);
    return frames;
}

}  // namespace

TEST_F(CorpsePoseLoopTest, AKeptCorpseIsDrawnAndLiesAsWhenEveryFrameMadeItsPoseWhole) {
    setenv("LANG", "en_US.UTF-8", 1);
    std::vector<Frame> const kept = KilledAhead(false);
    std::vector<Frame> const whole = KilledAhead(true);
    ASSERT_EQ(kept.size(), whole.size());
    ASSERT_GE(kept.size(), static_cast<size_t>(kLastTurn - kKillTurn - 1));
    int corpseFrames = 0;
    for (size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(i);
        Frame const& a = kept[i];
        Frame const& b = whole[i];
        EXPECT_EQ(a.state, b.state);
        EXPECT_EQ(a.life, b.life);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.z, b.z);
        EXPECT_EQ(a.alpha, b.alpha);
        EXPECT_EQ(a.visible, b.visible);
        EXPECT_TRUE(a.drawnAsWhole);
        if (a.state == NPC::STATE_DEAD && a.alpha > 0.0f && a.visible && a.held) ++corpseFrames;
    }
    // He died in view and lay there as a corpse, drawn, for a good part of the run.
    EXPECT_GE(corpseFrames, 20);
}
