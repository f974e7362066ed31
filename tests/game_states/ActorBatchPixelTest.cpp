// Actors drawn together look the same as actors drawn one mesh at a time: the same play
// frame of the sample level, with enemies standing in front of the soldier, is drawn on the
// real GL target with batching off and on, and the pixels are compared.
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/C3DMeshBatch.h"
#include "engine/C3DVector.h"
#include "engine/GLDispatch.h"
#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/entities/MC.h"
#include "game/entities/NPC.h"
#include "game/scene/EffectsMgr.h"
#include "game/weapons/Weapon.h"
#include "platform/display/DisplayEGL.h"
#include "tests/support/PlayLoop.h"
#include "tests/support/SampleDataRun.h"

namespace {

class ActorBatchPixelTest : public SampleDataRun {
protected:
    void TearDown() override {
        C3DMeshBatch::s_enabled = true;
        GLDispatchReset();
        SampleDataRun::TearDown();
    }
};

int s_draws = 0;
void (*s_realDrawElements)(GLenum, GLsizei, GLenum, void const*) = nullptr;
void CountingDrawElements(GLenum mode, GLsizei count, GLenum type, void const* indices) {
    ++s_draws;
    s_realDrawElements(mode, count, type, indices);
}

struct Frame {
    std::vector<uint8_t> rgba;
    int draws = 0;
    int enemies = 0;
};

Frame Draw(Main& game, bool batched) {
    C3DMeshBatch::s_enabled = batched;
    s_draws = 0;
    Main::s_nEnemiesRendered = 0;
    game.Render3DFrame();
    Frame f;
    f.draws = s_draws;
    f.enemies = Main::s_nEnemiesRendered;
    f.rgba.resize(DisplayEGL::kTargetWidth * DisplayEGL::kTargetHeight * 4);
    glReadPixels(0, 0, DisplayEGL::kTargetWidth, DisplayEGL::kTargetHeight, GL_RGBA, GL_UNSIGNED_BYTE, f.rgba.data());
    return f;
}

struct Diff {
    int pixels = 0;     // pixels that differ at all
    int worstTile = 0;  // the most differing pixels in one 8 x 8 tile
};

Diff Compare(Frame const& a, Frame const& b) {
    enum { kW = DisplayEGL::kTargetWidth, kH = DisplayEGL::kTargetHeight, kTile = 8 };
    std::vector<int> tiles((kW / kTile) * (kH / kTile), 0);
    Diff d;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            size_t const i = (static_cast<size_t>(y) * kW + x) * 4;
            if (a.rgba[i] == b.rgba[i] && a.rgba[i + 1] == b.rgba[i + 1] && a.rgba[i + 2] == b.rgba[i + 2]) continue;
            ++d.pixels;
            int& t = tiles[(y / kTile) * (kW / kTile) + x / kTile];
            d.worstTile = std::max(d.worstTile, ++t);
        }
    }
    return d;
}

// How the enemies look in a frame: as they stand; every other one lit by its own muzzle
// flash (an attack state with the flash showing: its body takes the light texture on the
// second unit, which must be off again for whatever is drawn next, the soldier included);
// every other one a fading corpse (drawn in the depth-sorted list) and the rest lit.
enum Look { kStanding, kHalfLit, kCorpsesAndLit, kLooks };
char const* const kLookNames[kLooks] = {"standing", "half lit by their muzzles", "fading corpses beside lit ones"};

struct Seen {
    bool drawn = false;
    int lit = 0, fading = 0;
    Frame single[kLooks], batched[kLooks];
};

// The first attack state of the enemy's table, -1 when it has none.
int AttackState(NPC& npc) {
    ActorData* data = npc.m_actorData;
    for (int id = 0; data != nullptr && id < data->m_stateCount; ++id) {
        ActorState* st = data->GetState(id);
        if (st != nullptr && st->m_type == ActorState::TYPE_ATTACK) return id;
    }
    return -1;
}

}  // namespace

TEST_F(ActorBatchPixelTest, EnemiesDrawnTogetherLookAsDrawnOneByOne) {
    setenv("LANG", "en_US.UTF-8", 1);
    static Seen seen;
    seen = Seen();
    PlayLoop run;
    run.onTurn = [](Main& game, int turn) {
        if (game.m_state != GS_PLAY || game.m_mc == nullptr) return false;
        MC* mc = game.m_mc;
        if (turn == 1) game.SetMusicVolume(0);
        if (turn < 20) return true;
        // The level's enemies in a row in front of the soldier at different distances (so on
        // different ground shades), in the camera's view; put there every turn, they stand
        // still and their shade settles.
        float const yaw = mc->GetYaw() * 3.14159265f / 180.0f;
        int placed = 0;
        for (int i = 0; i < game.m_entityTableSize; ++i) {
            NPC* npc = game.NpcAt(i);
            if (npc == nullptr || !npc->IsInfantry() || !npc->IsActive()) continue;
            float const ahead = 260.0f + 90.0f * static_cast<float>(placed);
            float const side = (placed % 2 == 0 ? -1.0f : 1.0f) * 40.0f * static_cast<float>(placed % 3);
            npc->m_pos->x = mc->m_pos->x + std::cos(yaw) * ahead - std::sin(yaw) * side;
            npc->m_pos->y = mc->m_pos->y + std::sin(yaw) * ahead + std::cos(yaw) * side;
            npc->m_pos->z = mc->m_pos->z;
            npc->m_life = 1000;
            ++placed;
        }
        // Effects age as they are drawn: none may run while the frames are compared.
        if (game.m_effectsMgr != nullptr) game.m_effectsMgr->StopAllParticleSystems(true, false);
        if (turn < 80) return true;
        // Each look's frame is drawn twice over the same state: one by one, then together.
        s_realDrawElements = g_gl.DrawElements;
        g_gl.DrawElements = CountingDrawElements;
        for (int look = 0; look < kLooks; ++look) {
            int k = 0;
            for (int i = 0; i < game.m_entityTableSize; ++i) {
                NPC* npc = game.NpcAt(i);
                if (npc == nullptr || !npc->IsInfantry() || !npc->IsActive()) continue;
                bool const odd = (k++ % 2) == 1;
                Weapon* w = npc->m_weapons != nullptr && npc->m_currentWeapon >= 0 ? npc->m_weapons[npc->m_currentWeapon] : nullptr;
                int const attack = AttackState(*npc);
                bool const lit = (look == kHalfLit && odd) || (look == kCorpsesAndLit && !odd);
                if (lit && w != nullptr && attack >= 0) {
                    npc->m_state = attack;
                    w->m_isFiring = true;
                    w->m_muzzle.m_time = 100;
                    ++seen.lit;
                }
                if (look == kCorpsesAndLit && odd) {
                    npc->m_state = NPC::STATE_DEAD;
                    npc->m_alpha = 0.5f;
                    ++seen.fading;
                }
            }
            seen.single[look] = Draw(game, false);
            seen.batched[look] = Draw(game, true);
        }
        g_gl.DrawElements = s_realDrawElements;
        seen.drawn = true;
        return false;
    };
    EXPECT_EQ(0, run.Run());

    ASSERT_TRUE(run.reachedPlay);
    ASSERT_TRUE(seen.drawn);
    EXPECT_GT(seen.lit, 0) << "some enemies were lit";
    EXPECT_GT(seen.fading, 0) << "some were fading corpses";
    for (int look = 0; look < kLooks; ++look) {
        SCOPED_TRACE(kLookNames[look]);
        Frame const& single = seen.single[look];
        Frame const& batched = seen.batched[look];
        ASSERT_GE(single.enemies, 2) << "the enemies stand in view";
        EXPECT_EQ(single.enemies, batched.enemies);
        // Vertices placed on the CPU round a little differently from the GL's own transform:
        // where two faces of a soldier meet or lie on one another, a scattered pixel may turn
        // out the other way. Nothing else may change: under half a percent of the frame, and
        // no 8 x 8 tile more than half changed (a missing part, a wrong texture, light or shade
        // would be).
        Diff const d = Compare(single, batched);
        EXPECT_LT(d.pixels, DisplayEGL::kTargetWidth * DisplayEGL::kTargetHeight / 200) << d.pixels << " pixels differ";
        EXPECT_LE(d.worstTile, 32) << "a tile has " << d.worstTile << " of its 64 pixels changed";
        EXPECT_LT(2 * batched.draws, single.draws)
            << single.draws << " draws one by one, " << batched.draws << " together";
    }
}
