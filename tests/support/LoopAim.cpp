/*
 * Finds an enemy and a clear firing line for him, then judges the aim by the red pixels in the
 * presented frame. The functions keep no state of their own and read the running game as it
 * stands.
 */
#include "tests/support/LoopAim.h"

#include <cmath>

#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/MC.h"
#include "game/entities/NPC.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/Terrain.h"
#include "game/weapons/Weapon.h"
#include "platform/display/DisplayEGL.h"
#include "tests/support/GLFixture.h"

NPC* SpawnedEnemy(Main& game) {
    for (int i = 0; game.m_npcPool != nullptr && i < game.m_npcPoolSize; ++i) {
        NPC* n = game.m_npcPool[i];
        if (n != nullptr && n->IsActive() && n->IsInfantry() && !(n->m_flags & NPC::FLAG_PLAYER_SIDE) && n->m_life > 0)
            return n;
    }
    return nullptr;
}

bool OpenGroundAhead(Main& game, Weapon& w, C3DVector& spot) {
    Terrain* terrain = game.m_sceneMgr != nullptr ? game.m_sceneMgr->m_terrain : nullptr;
    if (terrain == nullptr) return false;
    const float c = Math::Cos(w.m_yaw), s = Math::Sin(w.m_yaw);
    C3DVector eye = w.m_aimOrigin;
    // Both points lie along the weapon's yaw. From an eye at (100, 0) with cosine 1 and sine 0,
    // far is at x 2400 and mid at x 520; only mid has to lie within 1000 of the origin on both
    // axes.
    C3DVector far(eye.x + 2300.0f * c, eye.y + 2300.0f * s, eye.z);
    C3DVector mid(eye.x + 420.0f * c, eye.y + 420.0f * s, 0.0f);
    if (std::fabs(mid.x) > 1000.0f || std::fabs(mid.y) > 1000.0f) return false;
    const float ground = terrain->GetTerrainHeight(mid.x, mid.y, eye.z, nullptr, nullptr, false);
    // The lines are tested to a point 90 above the ground, while spot gets the ground height
    // itself.
    mid.z = ground + 90.0f;
    if (game.isSegmentColliding(eye, far, 61, -1, -1, 0) >= 0) return false;
    if (game.isSegmentColliding(eye, mid, 61, -1, -1, 0) >= 0) return false;
    if (game.isSegmentColliding(far, mid, 61, -1, -1, 0) >= 0) return false;
    if (terrain->IsIntersectingWithSegment(&eye, &mid)) return false;
    spot = C3DVector(mid.x, mid.y, ground);
    return true;
}

int RedAround(int cx, int cy) {
    int red = 0;
    if (!ExpectRealGL()) return 0;
    for (int y = cy - 24; y <= cy + 24; ++y) {
        for (int x = cx - 24; x <= cx + 24; ++x) {
            if (x < 0 || y < 0 || x >= 480 || y >= 320) continue;
            uint8_t p[4] = {0, 0, 0, 0};
            if (!DisplayEGL::ReadPresentedPixel(x, y, p)) continue;
            // Green and blue may each reach a quarter of red: (200, 50, 50) counts, (200, 51, 0)
            // does not. The floor of 40 keeps out black, which would pass both ratios.
            if (p[0] >= 40 && 4 * p[1] <= p[0] && 4 * p[2] <= p[0]) ++red;
        }
    }
    return red;
}

void TakeRifle(MC& mc) {
    for (int k = 0; k < mc.m_weaponCount; ++k) {
        if (mc.m_weapons[k] != nullptr && mc.m_weapons[k]->m_type == 0) mc.SetCurrentWeapon(k, false, false);
    }
}
