// The sample level's patrol fights the player through the real loop: the start trigger
// spawns it, it walks its route to the sandbags and, with the player in sight, shoots him;
// with him hidden in cover long enough one of them throws a grenade. Killed, the two fade
// back into the pool and the box at their cover shows up. A checkpoint taken before the
// fight and reloaded after it puts the soldiers back as they were when it was taken, the
// gunner killed before it staying dead. The gunner's, the box's and the patrol's waypoint
// scripts are the test's own (SampleLevel1Scripts.h).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/CheckPointData.h"
#include "game/Main.h"
#include "game/entities/CheckPoint.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/MC.h"
#include "game/entities/NPC.h"
#include "game/gui/GuiScreens.h"
#include "tests/support/PlayLoop.h"
#include "tests/support/SampleDataRun.h"
#include "tests/support/SampleLevel1Scripts.h"
#include "tools/datakit/SampleCovers.h"
#include "tools/datakit/SampleLevel.h"
#include "tools/datakit/SampleLevelObjects.h"
#include "tools/datakit/levels/Level01.h"

namespace {

using namespace datakit;
using namespace datakit::sample;

class NPCFightLoopTest : public SampleDataRun {};

struct Snapshot {
    int state = -1, life = -1;
    C3DVector pos;
};

Snapshot Take(NPC const* npc) {
    Snapshot s;
    s.state = npc->m_state;
    s.life = npc->m_life;
    s.pos = *npc->m_pos;
    return s;
}

float Dist(C3DVector const& a, C3DVector const& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The spawned NPC that started at a waypoint record, null when none.
NPC* StartedAt(Main& game, int record) {
    for (int i = 0; i < game.m_npcPoolSize; ++i) {
        NPC* npc = game.m_npcPool[i];
        if (npc != nullptr && npc->IsSpawned() && (npc->m_startWaypoint >> 8) == record) return npc;
    }
    return nullptr;
}

int LevelIndexOf(Main& game, int cls) {
    for (int i = 0; i < game.m_entityTableSize; ++i) {
        Entity* e = game.m_entities[i];
        if (cls == 0 && dynamic_cast<CheckPoint*>(e) != nullptr) return i;
        if (cls == 1) {
            auto* g = dynamic_cast<CollisionGeometry*>(e);
            if (g != nullptr && g->m_geometryKind == kKindLowCover && std::fabs(g->m_pos->x - kCourseLowX) < 1.0f &&
                std::fabs(g->m_pos->y - kCourseY) < 1.0f)
                return i;
        }
    }
    return -1;
}

enum { kKillGunnerTurn = 5, kCheckpointTurn = 20, kOpenTurn = 25 };
const int kFightTurns = 25 * 40;  // 40 s for each part of the fight at most

struct Seen {
    // The patrol: the two riflemen from the spawn points; the gunner sent to the station.
    int patrol[2] = {-1, -1}, gunner = -1;
    std::vector<int> route[2];  // waypoint records each walked through, in order
    bool gunnerDead = false;    // dead before the checkpoint
    int checkpoint = -1, checkpointTaken = -1;
    Snapshot saved[2];
    bool inCover = false;
    int coverTurn = -1, coverTry = -1, lifeInOpen = -1, lifeAfterHit = -1;
    int firstHitTurn = -1, shooter = -1;           // the first life the player lost, and who aimed at him
    int grenadeTurn = -1;                          // the first frame a rifleman was throwing
    int grenadeTarget = -2, player = -1;
    bool boxHiddenBefore = false, boxShown = false, boxShownWhileAlive = false;
    int patrolDeadTurn = -1, pooledTurn = -1;
    bool died = false, deathScreen = false, reloaded = false;
    Snapshot restored[2];
    bool gunnerDeadAfter = false;
    bool boxHiddenAfter = false;
};

}  // namespace

TEST_F(NPCFightLoopTest, ThePatrolWalksFightsThrowsDiesDropsItsBoxAndComesBackAtTheCheckpoint) {
    ASSERT_GE(NPC::GetActorModel(0), 0) << "the sample has an actor definition for category 0";
    setenv("LANG", "en_US.UTF-8", 1);
    static Seen seen;
    static int deadTurns;
    seen = Seen();
    deadTurns = 0;
    FixtureScripts scripts(kSampleLevel);
    UseSampleLevel1Scripts(scripts);
    QuietSampleLevel1RoadPairs(scripts);
    PlayLoop run;
    run.nullGL = true;
    run.turns = 8000;
    run.scripts = &scripts;
    run.onTurn = [](Main& game, int turn) {
        // One draw order for the whole fight, whatever the clock read when the game was made
        // (tests before this one in the process move it).
        if (turn == 1) game.SRand(1234);
        MC* mc = game.m_mc;
        if (mc == nullptr) return false;
        if (game.m_state == GS_PLAYER_DEAD) {
            seen.deathScreen = true;
            ++deadTurns;
            TapArea(game, SCREEN_HUD, 14, deadTurns % 30 - 25);
            return deadTurns < 400;
        }
        if (game.m_state != GS_PLAY) return turn < 3000;
        if (seen.deathScreen) {
            // The first frame back in play: the soldiers as the checkpoint holds them.
            seen.reloaded = true;
            for (int k = 0; k < 2; ++k) {
                NPC* npc = dynamic_cast<NPC*>(game.m_entities[seen.patrol[k]]);
                if (npc != nullptr) seen.restored[k] = Take(npc);
            }
            NPC* gunner = dynamic_cast<NPC*>(game.m_entities[seen.gunner]);
            seen.gunnerDeadAfter = gunner != nullptr && !gunner->IsActive();
            Entity* box = game.m_entities[kL1CoverBox];
            seen.boxHiddenAfter = box != nullptr && !box->m_enabled;
            return false;
        }
        // Melee is not this fight's business (the sample soldier's charge has no animation to
        // run on): the player's melee search stays on its countdown.
        game.m_meleeCooldown = 10000;
        Entity* box = game.m_entities[kL1CoverBox];

        // The patrol and the gunner, from the first frame the start trigger has run.
        if (seen.gunner < 0) {
            NPC* a = StartedAt(game, kL1Spawn1);
            NPC* b = StartedAt(game, kL1Spawn2);
            NPC* g = StartedAt(game, kL1GunStation);
            if (a == nullptr || b == nullptr || g == nullptr) return turn < 200;
            seen.patrol[0] = a->m_levelIndex;
            seen.patrol[1] = b->m_levelIndex;
            seen.gunner = g->m_levelIndex;
            seen.boxHiddenBefore = box != nullptr && !box->m_enabled;
        }
        NPC* patrol[2] = {static_cast<NPC*>(game.m_entities[seen.patrol[0]]),
                          static_cast<NPC*>(game.m_entities[seen.patrol[1]])};
        NPC* gunner = static_cast<NPC*>(game.m_entities[seen.gunner]);
        for (int k = 0; k < 2; ++k) {
            const int wp = patrol[k]->m_currentWaypoint >> 8;
            if (patrol[k]->IsActive() && patrol[k]->m_currentWaypoint >= 0 &&
                (seen.route[k].empty() || seen.route[k].back() != wp))
                seen.route[k].push_back(wp);
        }

        if (turn == kKillGunnerTurn) gunner->UpdateLife(-gunner->m_life, mc->m_levelIndex, -1, false);
        if (turn == kCheckpointTurn) {
            // Into the first checkpoint: the patrol is still on its way, out of the player's
            // melee reach (600).
            seen.gunnerDead = !gunner->IsActive();
            seen.checkpoint = LevelIndexOf(game, 0);
            if (seen.checkpoint < 0) return false;
            Entity* cp = game.m_entities[seen.checkpoint];
            mc->m_pos->Set(cp->m_pos->x, cp->m_pos->y, mc->GetTerrainHeight(cp->m_pos->x, cp->m_pos->y, 0.0f, true, true));
        }
        // The checkpoint is taken within a few turns of the soldier standing on it; it holds
        // the patrol as the turn before showed it.
        static Snapshot before[2];
        if (turn >= kCheckpointTurn && turn <= kCheckpointTurn + 5 && seen.checkpointTaken < 0) {
            seen.checkpointTaken = game.m_checkpointData->m_checkpointId;
            if (seen.checkpointTaken >= 0) {
                for (int k = 0; k < 2; ++k) seen.saved[k] = before[k];
            } else {
                for (int k = 0; k < 2; ++k) before[k] = Take(patrol[k]);
            }
        }
        const float hideX = kCourseLowX + 40.0f, hideY = kCourseY + kCourseDepth / 2.0f + 40.0f;
        if (turn == kOpenTurn) {
            // In the open behind the course's sandbags, west of the patrol's cover.
            mc->m_pos->Set(hideX, hideY, mc->GetTerrainHeight(hideX, hideY, 0.0f, true, true));
            mc->m_yaw = mc->m_bodyYaw = mc->m_bodyYawTarget = 270.0f;
            seen.lifeInOpen = mc->m_life = mc->GetMaxLife();
        }
        if (turn < kOpenTurn) return true;

        if (seen.patrolDeadTurn >= 0) {
            // Dead: they fade back into the pool, and the trigger around their ground shows
            // the box. Then the player dies, and the death screen takes him back.
            if (box != nullptr && box->m_enabled) seen.boxShown = true;
            if (seen.pooledTurn < 0 && !patrol[0]->IsSpawned() && !patrol[1]->IsSpawned()) seen.pooledTurn = turn;
            if (seen.boxShown && seen.pooledTurn >= 0 && !seen.died) {
                mc->m_invulnerable = false;
                mc->UpdateLife(-mc->m_life, -1, -1, false);
                seen.died = mc->m_life == 0;
            }
            return turn < seen.patrolDeadTurn + 300;
        }
        if (box != nullptr && box->m_enabled) seen.boxShownWhileAlive = true;

        if (seen.coverTurn < 0) {
            // Seen in the open, he is shot at; the damage arrow points at the rifleman who hit.
            if (mc->m_life < seen.lifeInOpen) {
                seen.firstHitTurn = turn;
                seen.lifeAfterHit = mc->m_life;
                for (NPC* npc : patrol) {
                    if (std::fabs(npc->m_pos->x - game.m_damageArrowX) < 1.0f &&
                        std::fabs(npc->m_pos->y - game.m_damageArrowY) < 1.0f && npc->m_target == mc->m_levelIndex)
                        seen.shooter = npc->m_levelIndex;
                }
            } else {
                // Facing the patrol's ground: a hit from behind would count double.
                mc->m_yaw = mc->m_bodyYaw = mc->m_bodyYawTarget = 35.0f;
            }
            if (seen.firstHitTurn < 0 && turn < kOpenTurn + kFightTurns) return true;
            // Then down behind the sandbags (once out of any hit reaction), where he stays.
            if (seen.coverTry < 0) seen.coverTry = turn;
            mc->m_life = mc->GetMaxLife();
            mc->m_pos->Set(hideX, hideY, mc->GetTerrainHeight(hideX, hideY, 0.0f, true, true));
            mc->m_yaw = mc->m_bodyYaw = mc->m_bodyYawTarget = 270.0f;
            seen.inCover = LevelIndexOf(game, 1) >= 0 && mc->CheckEnterCover(LevelIndexOf(game, 1), false, 0, -1);
            if (seen.inCover) {
                seen.coverTurn = turn;
                // Hidden, he only waits for what they throw: no hit through the cover's open
                // sides may end the scenario.
                mc->m_invulnerable = true;
            }
            return seen.inCover || turn < seen.coverTry + 100;
        }
        for (NPC* npc : patrol) {
            // The ordinary draw can pick the grenade too; what counts here is a throw once he
            // has hidden for 6 s, when the hiding rule applies.
            if (seen.grenadeTurn < 0 && mc->m_coverTime > 6000 && npc->IsInThrowGrenade(-1)) {
                seen.grenadeTurn = turn;
                seen.grenadeTarget = npc->m_target;
                seen.player = mc->m_levelIndex;
            }
        }
        if (seen.grenadeTurn >= 0 || turn > seen.coverTurn + kFightTurns) {
            // The player's shots end it: both of them, at full damage.
            for (NPC* npc : patrol) npc->UpdateLife(-npc->m_life, mc->m_levelIndex, -1, false);
            seen.patrolDeadTurn = turn;
        }
        return true;
    };
    EXPECT_EQ(0, run.Run());

    ASSERT_TRUE(run.reachedPlay);
    ASSERT_GE(seen.gunner, 0) << "the start trigger spawned the patrol and the gunner";

    // The route: the first from its spawn point past the stop to the sandbags; the second,
    // finding the way taken, waits at its spawn point, then follows to the waypoint before.
    EXPECT_EQ((std::vector<int>{kL1Patrol1, kL1PatrolStop, kL1Patrol3, kL1Cover}), seen.route[0]);
    EXPECT_EQ((std::vector<int>{kL1Spawn2, kL1Patrol1, kL1PatrolStop, kL1Patrol3}), seen.route[1]);

    EXPECT_TRUE(seen.gunnerDead);
    EXPECT_EQ(seen.checkpoint, seen.checkpointTaken);

    // Fighting: seen in the open, he is shot by a rifleman that has him as its target.
    ASSERT_GT(seen.firstHitTurn, 0) << "the player lost no life";
    EXPECT_TRUE(seen.shooter == seen.patrol[0] || seen.shooter == seen.patrol[1]) << seen.shooter;
    EXPECT_GT(seen.lifeAfterHit, 0);
    // Hidden more than 6 s, he draws a grenade.
    ASSERT_TRUE(seen.inCover);
    ASSERT_GT(seen.grenadeTurn, 0) << "no grenade";
    EXPECT_GT((seen.grenadeTurn - seen.coverTurn) * 40, 6000);
    EXPECT_EQ(seen.player, seen.grenadeTarget) << "thrown at the player";

    // Killed: back into the pool, and the box at their cover appears, only then.
    EXPECT_TRUE(seen.boxHiddenBefore);
    EXPECT_FALSE(seen.boxShownWhileAlive);
    EXPECT_TRUE(seen.boxShown);
    EXPECT_GT(seen.pooledTurn, seen.patrolDeadTurn);
    EXPECT_LE((seen.pooledTurn - seen.patrolDeadTurn) * 40, 5000);

    // The reload: as saved.
    EXPECT_TRUE(seen.died);
    EXPECT_TRUE(seen.deathScreen);
    ASSERT_TRUE(seen.reloaded);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(seen.saved[k].state, seen.restored[k].state);
        EXPECT_EQ(seen.saved[k].life, seen.restored[k].life);
        EXPECT_GT(seen.restored[k].life, 0);
        EXPECT_LT(Dist(seen.saved[k].pos, seen.restored[k].pos), 1.0f)
            << seen.saved[k].pos.x << "," << seen.saved[k].pos.y << " vs " << seen.restored[k].pos.x << ","
            << seen.restored[k].pos.y;
    }
    EXPECT_TRUE(seen.gunnerDeadAfter) << "killed before the checkpoint: stays dead";
    EXPECT_TRUE(seen.boxHiddenAfter);
}
