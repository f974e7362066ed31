// A player shot on the sample level through the real loop: aimed at the yard wall as the
// free aim would aim it, the projectile flies over several frames, ends on the wall with
// the wall impact, whose effect starts there, and its pool slot is free again.
#include <gtest/gtest.h>

#include <cmath>

#include "game/Main.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/MC.h"
#include "game/scene/EffectsMgr.h"
#include "game/scene/ParticleEffect.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/Weapon.h"
#include "tests/support/PlayLoop.h"
#include "tests/support/SampleDataRun.h"

namespace {

class PlayerShotLoopTest : public SampleDataRun {};

// The level's collision box nearest to (x, y); null when none.
CollisionGeometry* NearestGeometry(Main& game, float x, float y) {
    CollisionGeometry* best = nullptr;
    float bestD = 1e12f;
    for (int i = 0; game.m_entities != nullptr && i < game.m_entityTableSize; ++i) {
        CollisionGeometry* c = dynamic_cast<CollisionGeometry*>(game.m_entities[i]);
        if (c == nullptr || c->m_pos == nullptr) continue;
        float const d = (c->m_pos->x - x) * (c->m_pos->x - x) + (c->m_pos->y - y) * (c->m_pos->y - y);
        if (d < bestD) {
            bestD = d;
            best = c;
        }
    }
    return best;
}

// Whether an effect of the type runs within `radius` of the point.
bool EffectNear(Main& game, int type, C3DVector const& at, float radius) {
    EffectsMgr* fx = game.m_effectsMgr;
    for (int s = 0; fx != nullptr && s < EffectsMgr::kSlots; ++s) {
        ParticleEffect* e = fx->getEffect(s);
        if (e == nullptr || e->m_definition == nullptr || e->m_type != type) continue;
        C3DVector const d = e->m_pos - at;
        if (d.x * d.x + d.y * d.y + d.z * d.z <= radius * radius) return true;
    }
    return false;
}

struct Seen {
    bool fired = false, wallFound = false;
    int slot = -1, impactType = -1, impactColumn = -1;
    int flightFrames = 0;
    bool moved = false, ended = false, freed = false, effectAtWall = false, effectBefore = false;
    float endDistance = 1e9f;
    C3DVector wallPoint, firstPos;
};

}  // namespace

TEST_F(PlayerShotLoopTest, AShotAtTheWallFliesEndsWithTheWallImpactAndFreesItsSlot) {
    setenv("LANG", "en_US.UTF-8", 1);
    static Seen seen;
    seen = Seen();
    PlayLoop run;
    run.nullGL = true;
    run.onTurn = [](Main& game, int turn) {
        MC* mc = game.m_mc;
        if (game.m_state != GS_PLAY || mc == nullptr) return turn < 400;
        if (turn == 10) {
            // Stand 1000 units south of the yard wall, looking at it: far enough for a rifle
            // bullet (400 units a frame) to be seen in flight.
            CollisionGeometry* wall = NearestGeometry(game, -500.0f, 250.0f);
            seen.wallFound = wall != nullptr;
            if (wall == nullptr) return false;
            mc->m_pos->x = wall->m_pos->x;
            mc->m_pos->y = wall->m_pos->y - 1000.0f;
            mc->m_pos->z = mc->GetTerrainHeight(mc->m_pos->x, mc->m_pos->y, wall->m_pos->z + 500.0f, false, true);
            mc->m_yaw = mc->m_cameraYaw = 90.0f;
            seen.wallPoint.Set(wall->m_pos->x, wall->m_pos->y - 10.0f, wall->m_pos->z + 75.0f);
        } else if (turn == 30) {
            Weapon* w = mc->m_weapons != nullptr ? mc->m_weapons[mc->m_currentWeapon] : nullptr;
            if (w == nullptr) return false;
            // What the free aim sets when its ray meets the wall.
            w->m_targetState = Weapon::TARGETING_NONE;
            w->m_targetIdx = -1;
            w->m_targetPos = seen.wallPoint;
            w->m_aimRange = std::fabs(seen.wallPoint.y - mc->m_pos->y);
            w->m_impactColumn = 29;
            seen.impactType = WEAPON_TYPE[w->m_type][29];
            seen.effectBefore = EffectNear(game, seen.impactType, seen.wallPoint, 450.0f);
            bool before[Bullet::kPoolSize];
            for (int s = 0; s < Bullet::kPoolSize; ++s) before[s] = Bullet::m_bulletPoolFullSlot[s];
            seen.fired = w->FireNewBullet();
            for (int s = 0; s < Bullet::kPoolSize && seen.slot < 0; ++s)
                if (Bullet::m_bulletPoolFullSlot[s] && !before[s]) seen.slot = s;
            if (seen.slot < 0) return false;
            seen.impactColumn = Bullet::m_bulletPool[seen.slot].m_impactColumn;
            seen.firstPos = Bullet::m_bulletPool[seen.slot].m_pos;
        } else if (turn > 30 && seen.slot >= 0 && !seen.freed) {
            Bullet const& b = Bullet::m_bulletPool[seen.slot];
            if (b.m_alive) {
                ++seen.flightFrames;
                C3DVector const d = b.m_pos - seen.firstPos;
                if (d.x * d.x + d.y * d.y + d.z * d.z > 1.0f) seen.moved = true;
                C3DVector const e = b.m_pos - seen.wallPoint;
                seen.endDistance = std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z);
            } else if (!seen.ended) {
                // The impact starts where the bullet was before its last step, at most one
                // step (400 units) short of the wall.
                seen.ended = true;
                seen.effectAtWall = EffectNear(game, seen.impactType, seen.wallPoint, 450.0f);
            }
            if (seen.ended && !Bullet::m_bulletPoolFullSlot[seen.slot]) seen.freed = true;
        }
        return turn < 30 || (turn < 200 && !seen.freed);
    };
    EXPECT_EQ(0, run.Run());

    ASSERT_TRUE(run.reachedPlay);
    ASSERT_TRUE(seen.wallFound);
    ASSERT_TRUE(seen.fired);
    ASSERT_GE(seen.slot, 0);
    EXPECT_EQ(29, seen.impactColumn) << "the shot takes the free aim's impact";
    EXPECT_GE(seen.flightFrames, 1) << "it is still in the air after the frame it left";
    EXPECT_TRUE(seen.moved);
    EXPECT_TRUE(seen.ended);
    ASSERT_GT(seen.impactType, 1) << "the row has a wall impact effect";
    EXPECT_FALSE(seen.effectBefore);
    EXPECT_TRUE(seen.effectAtWall) << "the wall impact's effect starts where the shot ended";
    EXPECT_TRUE(seen.freed) << "the pool slot is free again";
}
