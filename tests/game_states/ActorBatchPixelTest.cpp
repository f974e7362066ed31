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
#include "game/entities/MC.h"
#include "game/entities/NPC.h"
#include "game/scene/EffectsMgr.h"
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

struct Seen {
    bool drawn = false;
    Frame single, batched;
};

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
        // The frame is drawn twice over the same state: one by one, then together.
        s_realDrawElements = g_gl.DrawElements;
        g_gl.DrawElements = CountingDrawElements;
        seen.single = Draw(game, false);
        seen.batched = Draw(game, true);
        g_gl.DrawElements = s_realDrawElements;
        seen.drawn = true;
        return false;
    };
    EXPECT_EQ(0, run.Run());

    ASSERT_TRUE(run.reachedPlay);
    ASSERT_TRUE(seen.drawn);
    ASSERT_GE(seen.single.enemies, 2) << "the enemies stand in view";
    EXPECT_EQ(seen.single.enemies, seen.batched.enemies);
    // Vertices placed on the CPU round a little differently from the GL's own transform:
    // where two faces of a soldier meet or lie on one another, a scattered pixel may turn
    // out the other way. Nothing else may change: under half a percent of the frame, and no
    // 8 x 8 tile more than half changed (a missing part, a wrong texture or shade would be).
    Diff const d = Compare(seen.single, seen.batched);
    EXPECT_LT(d.pixels, DisplayEGL::kTargetWidth * DisplayEGL::kTargetHeight / 200) << d.pixels << " pixels differ";
    EXPECT_LE(d.worstTile, 32) << "a tile has " << d.worstTile << " of its 64 pixels changed";
    EXPECT_LT(2 * seen.batched.draws, seen.single.draws)
        << seen.single.draws << " draws one by one, " << seen.batched.draws << " together";
}
