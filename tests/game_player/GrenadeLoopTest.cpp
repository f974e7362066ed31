// Sample level 1 through the real event loop: the player throws a grenade with the HUD's
// grenade button at two riflemen standing a little ahead of him; its burst hurts both.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/MC.h"
#include "game/entities/NPC.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"
#include "game/weapons/Bullet.h"
#include "tests/support/LoopControls.h"
#include "tests/support/PlayLoop.h"
#include "tests/support/SampleDataRun.h"

namespace {

// Runs the whole scenario from a callback that the loop calls turn by turn. The callback places
// the player and two enemies, presses and releases the button, then watches the bullet pool until
// the grenade is gone. The checks read the collected results after the loop has returned.
class GrenadeLoopTest : public SampleDataRun {};

enum { kGrenadeArea = 4 };

// Clicks the middle of a HUD area, worked out from the area's own position and size, so the press
// does not depend on fixed screen coordinates.
void Press(Main& game, int area, bool down) {
    GUILevel* hud = game.GetGuiLevel(SCREEN_HUD);
    const int x = hud->GetParamValue(area, GUILevel::PARAM_X) + hud->GetParamValue(area, GUILevel::PARAM_W) / 2;
    const int y = hud->GetParamValue(area, GUILevel::PARAM_Y) + hud->GetParamValue(area, GUILevel::PARAM_H) / 2;
    PushMouseButton(down, x, y);
}

struct Seen {
    // The second pointer doubles as the mark that the scene is set up: it stays null until both
    // men are found.
    NPC* riflemen[2] = {nullptr, nullptr};
    int lifeBefore[2] = {0, 0}, lifeAfter[2] = {0, 0};
    C3DVector spot[2];
    int throwAt = -1;
    bool thrown = false, burst = false;
    C3DVector burstAt;
};

}  // namespace

TEST_F(GrenadeLoopTest, TheGrenadesBurstHurtsTheRiflemenItLandsAmong) {
    setenv("LANG", "en_US.UTF-8", 1);
    // Static, so the callback can use it without capturing it; the assignment below clears
    // whatever an earlier run in the same process left.
    static Seen seen;
    seen = Seen();
    PlayLoop run;
    run.nullGL = true;
    run.turns = 3000;
    run.onTurn = [](Main& game, int turn) {
        MC* mc = game.m_mc;
        if (game.m_state != GS_PLAY || mc == nullptr) return turn < 2000;
        // Renewed on every turn of play, because a cooldown above 0 keeps the melee search from
        // drawing the player into a fight.
        game.m_meleeCooldown = 10000;
        if (seen.riflemen[1] == nullptr) {
            // Two riflemen of the patrol the start trigger spawns.
            int n = 0;
            for (int i = 0; i < game.m_npcPoolSize && n < 2; ++i) {
                NPC* npc = game.m_npcPool[i];
                if (npc != nullptr && npc->IsSpawned() && npc->IsInfantry() && (npc->m_flags & NPC::FLAG_PLAYER_SIDE) == 0)
                    seen.riflemen[n++] = npc;
            }
            if (n < 2) {
                // With only one man found the search starts afresh next turn, and it is given up
                // from turn 400 on.
                seen.riflemen[0] = nullptr;
                return turn < 400;
            }
            // On the road, facing east, the two 350 and 420 ahead.
            mc->m_invulnerable = true;
            const float x = -600.0f, y = 30.0f;
            mc->m_pos->Set(x, y, mc->GetTerrainHeight(x, y, 10000.0f, false, true));
            mc->m_yaw = mc->m_bodyYaw = mc->m_bodyYawTarget = mc->m_cameraYaw = 0.0f;
            mc->m_cameraPitch = 10.0f;
            for (int k = 0; k < 2; ++k) {
                NPC* r = seen.riflemen[k];
                // Gives (-250, 30) for the first man and (-180, 70) for the second.
                const float rx = x + 350.0f + 70.0f * k, ry = y + 40.0f * k;
                seen.spot[k].Set(rx, ry, r->GetTerrainHeight(rx, ry, 10000.0f, false, true));
                *r->m_pos = seen.spot[k];
                seen.lifeBefore[k] = r->m_life;
            }
            seen.throwAt = turn + 2;
            return true;
        }
        // They stand where they were put until the burst: the level's scripts may move a
        // patrol's rifleman elsewhere meanwhile (which one depends on the random draws).
        for (int k = 0; k < 2; ++k) *seen.riflemen[k]->m_pos = seen.spot[k];
        if (turn == seen.throwAt) Press(game, kGrenadeArea, true);
        // The button stays down for three turns before it is let go.
        if (turn == seen.throwAt + 3) Press(game, kGrenadeArea, false);
        int live = -1;
        for (int k = 0; k < Bullet::kPoolSize; ++k) {
            Bullet const& b = Bullet::m_bulletPool[k];
            if (b.m_alive && b.m_owner == mc && Bullet::IsGrenadeType(b.m_weaponType)) live = k;
            // Dead slots count here too, so the last position can still be read on the turn the
            // grenade is found gone.
            if (b.m_owner == mc && Bullet::IsGrenadeType(b.m_weaponType)) seen.burstAt = b.m_pos;
        }
        if (live >= 0) seen.thrown = true;
        // The burst is inferred: a grenade was live on an earlier turn and none is now. Life is
        // read on that same turn.
        if (seen.thrown && live < 0) {
            seen.burst = true;
            for (int k = 0; k < 2; ++k) seen.lifeAfter[k] = seen.riflemen[k]->m_life;
            return false;
        }
        // Without a burst in 300 turns the loop ends and the flags left false fail the checks
        // below.
        return turn < seen.throwAt + 300;
    };
    EXPECT_EQ(0, run.Run());
    ASSERT_TRUE(run.reachedPlay);
    ASSERT_TRUE(seen.thrown) << "the grenade button threw one";
    ASSERT_TRUE(seen.burst);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_LT(seen.lifeAfter[k], seen.lifeBefore[k]) << "burst at " << seen.burstAt.x << "," << seen.burstAt.y << ","
                                                         << seen.burstAt.z << "; rifleman at " << seen.spot[k].x << ","
                                                         << seen.spot[k].y << "," << seen.spot[k].z;
    }
}
