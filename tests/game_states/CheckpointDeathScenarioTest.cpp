// A death after a checkpoint on the sample data set through the real event loop: from the
// title through the menus and the briefing into level 1, the player's rifle locks on a
// rifleman the start trigger spawned and the held fire button kills him; the player then
// reaches the checkpoint past the start (its message shows), fires on, kills a second
// rifleman, walks off and takes a deadly hit. The death screen's continue entry is read
// from the presented frame and tapped; play comes back with the checkpoint's state: the
// first rifleman stays dead and undrawn, the second stands again where he was, the player
// stands where the checkpoint saved him with full life and the checkpoint's ammunition, the
// kill counters are the checkpoint's, and the HUD's controls are on the presented frame
// again. A second death answers the same.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/CheckPoint.h"
#include "game/entities/MC.h"
#include "game/entities/NPC.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneRenderList.h"
#include "game/scene/Terrain.h"
#include "game/weapons/Weapon.h"
#include "tests/support/LoopAim.h"
#include "tests/support/PlayLoop.h"
#include "tests/support/PresentedFrame.h"
#include "tests/support/SampleDataRun.h"
#include "tests/support/SampleLevel1Scripts.h"
#include "tools/datakit/levels/Level01.h"

namespace {

class CheckpointDeathScenario : public SampleDataRun {};

// The level's first checkpoint (the one past the start, not the exit's).
CheckPoint* FirstCheckpoint(Main& game) {
    for (int i = 0; game.m_entities != nullptr && i < game.m_entityTableSize; ++i) {
        Entity* e = game.m_entities[i];
        if (e == nullptr || e->m_templateId != 24) continue;
        CheckPoint* c = static_cast<CheckPoint*>(e);
        if (c->m_checkpointType != CheckPoint::TYPE_FINAL) return c;
    }
    return nullptr;
}

// Whether the last frame's render list holds the entity.
bool InRenderList(Main& game, Entity* e) {
    SceneRenderList* list = game.m_renderList;
    if (list == nullptr) return false;
    for (int i = 0; i < list->GetNumStatic() + list->GetNumExtra(); ++i) {
        RenderItem* item = list->GetItem(i);
        if (item != nullptr && item->m_pOwner == static_cast<RenderNode*>(e)) return true;
    }
    return false;
}

bool CentreOf(Main& game, int screen, int area, int& x, int& y) {
    GUILevel* layout = game.GetGuiLevel(screen);
    if (layout == nullptr || area < 0 || area >= layout->GetItemCount()) return false;
    x = layout->GetParamValue(area, GUILevel::PARAM_X) + layout->GetParamValue(area, GUILevel::PARAM_W) / 2;
    y = layout->GetParamValue(area, GUILevel::PARAM_Y) + layout->GetParamValue(area, GUILevel::PARAM_H) / 2;
    return true;
}

// What the player carries: each slot's weapon row, clip and reserve.
struct Ammo {
    std::vector<int> rows, clips, reserves;
    int current = -1;
    bool operator==(Ammo const& o) const {
        return rows == o.rows && clips == o.clips && reserves == o.reserves && current == o.current;
    }
};

Ammo AmmoOf(MC& mc) {
    Ammo a;
    for (int k = 0; mc.m_weapons != nullptr && k < mc.m_weaponCount; ++k) {
        Weapon* w = mc.m_weapons[k];
        a.rows.push_back(w != nullptr ? w->m_type : -1);
        a.clips.push_back(w != nullptr ? w->m_bulletsInClip : 0);
        a.reserves.push_back(w != nullptr ? w->m_bullets : 0);
    }
    a.current = mc.m_currentWeapon;
    return a;
}

// What the level's pool of computer-controlled actors looks like: each one's life, whether
// he stands alive in the level and whether he died (the dead and dying come back unspawned),
// and where he stands (to within a frame's move).
struct PoolRecord {
    int life = 0;
    bool standing = false, dead = false;
    float x = 0.0f, y = 0.0f;
    bool operator==(PoolRecord const& o) const {
        return life == o.life && standing == o.standing && dead == o.dead && std::fabs(x - o.x) <= 15.0f &&
               std::fabs(y - o.y) <= 15.0f;
    }
};

void PrintTo(PoolRecord const& r, std::ostream* os) {
    *os << "{life " << r.life << (r.standing ? ", standing" : "") << (r.dead ? ", dead" : "") << " at " << r.x
        << ", " << r.y << "}";
}

std::vector<PoolRecord> PoolOf(Main& game) {
    std::vector<PoolRecord> pool;
    for (int i = 0; game.m_npcPool != nullptr && i < game.m_npcPoolSize; ++i) {
        NPC* n = game.m_npcPool[i];
        PoolRecord r;
        if (n != nullptr) {
            r.life = n->m_life;
            r.dead = (n->m_flags & NPC::FLAG_DEAD) != 0;
            r.standing = n->IsSpawned() && !r.dead;
            r.x = n->m_pos->x;
            r.y = n->m_pos->y;
        }
        pool.push_back(r);
    }
    return pool;
}

std::vector<int> CountersOf(Main& game) { return std::vector<int>(game.m_levelStats + 1, game.m_levelStats + 6); }

enum Phase { kArm, kLook, kAim, kFire, kToCheckpoint, kAtCheckpoint, kSpend, kDying, kBack };

struct Seen {
    bool seeded = false;
    Phase phase = kArm;
    int phaseTurn = 0;
    bool armed = false;
    int enemyIdx = -1;
    int lookYaw = 0;
    C3DVector spot;
    bool drawnAlive = false;  // the rifleman in the render list while he stood in view
    int fireX = -1, fireY = -1;
    bool killed = false;
    // At the checkpoint.
    bool saved = false;
    C3DVector savedPos;
    Ammo savedAmmo;
    int maxLife = -1;
    bool enemyDeadAtSave = false;
    std::vector<PoolRecord> savedPool;
    std::vector<int> savedCounters;
    bool savedMessageShown = false;
    std::u16string savedMessage;
    // Between the checkpoint and the death.
    Ammo spentAmmo;
    int secondIdx = -1;  // a rifleman alive at the checkpoint, killed after it
    std::vector<PoolRecord> poolAtDeath;
    float deathDistance = 0.0f;
    // The death screen.
    bool deathScreen = false;
    int deaths = 0;
    Px continueEntry, besideEntries;
    // Back in play after each of two deaths.
    struct Back {
        bool seen = false;
        C3DVector pos;
        int life = -1, state = -1;
        Ammo ammo;
        std::vector<PoolRecord> pool;
        std::vector<int> counters;
        int enemyState = -1;
        bool enemyActive = false, enemyDrawn = false, enemyAlive = false;
        Px fireButton, pauseButton;
    } backs[2];
    int round = 0;
};

Seen run;

void Next(Phase p) {
    run.phase = p;
    run.phaseTurn = 0;
}

// One turn in play; false ends the run.
bool PlayTurn(Main& game, MC& mc) {
    ++run.phaseTurn;
    int const t = run.phaseTurn;
    NPC* enemy = run.enemyIdx >= 0 ? dynamic_cast<NPC*>(game.m_entities[run.enemyIdx]) : nullptr;
    Weapon* w = mc.m_weapons != nullptr ? mc.m_weapons[mc.m_currentWeapon] : nullptr;
    switch (run.phase) {
    case kArm:
        if (t < 10) return true;
        // The rifle (row 0) in hand; the enemies' shots do not end the fight.
        for (int k = 0; k < mc.m_weaponCount; ++k)
            if (mc.m_weapons[k] != nullptr && mc.m_weapons[k]->m_type == 0) mc.SetCurrentWeapon(k, false, false);
        mc.m_invulnerable = true;
        w = mc.m_weapons[mc.m_currentWeapon];
        run.armed = w != nullptr && w->m_type == 0;
        if (!run.armed) return false;
        Next(kLook);
        return true;
    case kLook: {
        if (enemy == nullptr) {
            enemy = SpawnedEnemy(game);
            if (enemy == nullptr) return t < 200;
            run.enemyIdx = enemy->m_levelIndex;
            run.phaseTurn = 0;
            return true;
        }
        // The soldier turns, 15 degrees at a time, until his aim ray crosses open ground.
        if (t % 3 == 1) {
            if (run.lookYaw >= 360) return false;
            mc.m_cameraYaw = mc.m_yaw = mc.m_bodyYaw = static_cast<float>(run.lookYaw);
            return true;
        }
        if (t % 3 == 0) {
            if (OpenGroundAhead(game, *w, run.spot)) Next(kAim);
            else run.lookYaw += 15;
        }
        return true;
    }
    case kAim:
    case kFire:
        if (enemy == nullptr) return false;
        if (!(enemy->m_flags & NPC::FLAG_DEAD)) {
            // Held in the open in front of the soldier until he falls.
            enemy->m_pos->x = run.spot.x;
            enemy->m_pos->y = run.spot.y;
            enemy->m_yaw = mc.m_cameraYaw + 180.0f;
        }
        if (run.phase == kAim) {
            run.drawnAlive = run.drawnAlive || InRenderList(game, enemy);
            if (w->m_crossHairState == Weapon::TARGETING_LOCKED && w->m_targetIdx == run.enemyIdx) {
                if (!CentreOf(game, game.m_guiScreen, game.m_fireArea, run.fireX, run.fireY)) return false;
                PushMouseButton(true, run.fireX, run.fireY);
                Next(kFire);
            }
            return t < 200;
        }
        if (enemy->m_flags & NPC::FLAG_DEAD) {
            run.killed = true;
            PushMouseButton(false, run.fireX, run.fireY);
            Next(kToCheckpoint);
        }
        return t < 300;
    case kToCheckpoint: {
        if (t < 10) return true;
        // Onto the checkpoint's ground; from here the enemies' shots count.
        CheckPoint* check = FirstCheckpoint(game);
        if (check == nullptr || !check->m_enabled) return false;
        mc.m_invulnerable = false;
        mc.m_pos->x = check->m_pos->x;
        mc.m_pos->y = check->m_pos->y;
        mc.m_pos->z = mc.GetTerrainHeight(mc.m_pos->x, mc.m_pos->y, check->m_pos->z + 500.0f, false, true);
        Next(kAtCheckpoint);
        return true;
    }
    case kAtCheckpoint: {
        CheckPoint* check = FirstCheckpoint(game);
        if (check->m_enabled) return t < 20;
        // Saved in the frame just run; the soldier stands still on flat ground since.
        run.saved = true;
        run.savedPos = *mc.m_pos;
        run.savedAmmo = AmmoOf(mc);
        run.maxLife = mc.GetMaxLife();
        run.enemyDeadAtSave = enemy != nullptr && (enemy->m_flags & NPC::FLAG_DEAD) != 0;
        run.savedPool = PoolOf(game);
        run.savedCounters = CountersOf(game);
        run.savedMessageShown = game.HasTopLeftMessage();
        for (int i = 0; i < 128 && game.m_topLeftMessage[i] != 0; ++i)
            run.savedMessage.push_back(static_cast<char16_t>(game.m_topLeftMessage[i]));
        PushMouseButton(true, run.fireX, run.fireY);
        Next(kSpend);
        return true;
    }
    case kSpend:
        // Shots fired and another rifleman killed after the checkpoint, a walk off, then a
        // blow of all his life.
        if (t == 1) {
            NPC* second = SpawnedEnemy(game);
            if (second == nullptr) return false;
            run.secondIdx = second->m_levelIndex;
            second->m_pos->x += 200.0f;  // as if he had run off
            second->UpdateLife(-second->m_life, mc.m_levelIndex, -1, true);
        }
        if (t < 15) return true;
        PushMouseButton(false, run.fireX, run.fireY);
        run.spentAmmo = AmmoOf(mc);
        run.poolAtDeath = PoolOf(game);
        mc.m_pos->x += 300.0f;
        run.deathDistance = std::hypot(mc.m_pos->x - run.savedPos.x, mc.m_pos->y - run.savedPos.y);
        mc.UpdateLife(-mc.m_life, -9999, -1, true);
        Next(kDying);
        return true;
    case kDying:
        return t < 600;  // play goes on until the dying ends in the death screen
    case kBack: {
        Seen::Back& back = run.backs[run.round];
        if (t == 1) back.pool = PoolOf(game);
        if (t == 5) {
            back.seen = true;
            back.pos = *mc.m_pos;
            back.life = mc.m_life;
            back.state = mc.m_state;
            back.ammo = AmmoOf(mc);
            back.counters = CountersOf(game);
        }
        if (t >= 5 && enemy != nullptr) {
            // Over 60 frames of play he never stands, lives or shows.
            back.enemyState = enemy->m_state;
            back.enemyActive = back.enemyActive || enemy->IsActive() || enemy->IsSpawned();
            back.enemyAlive = back.enemyAlive || !(enemy->m_flags & NPC::FLAG_DEAD);
            back.enemyDrawn = back.enemyDrawn || InRenderList(game, enemy);
        }
        if (t == 20) {
            Shot(run.round == 0 ? "checkpoint_back" : "checkpoint_back2");
            back.fireButton = Read(405, 250);
            back.pauseButton = Read(456, 24);
        }
        if (t < 65) return true;
        if (run.round == 1) return false;
        // The same again: the checkpoint answers a second death as it did the first.
        run.round = 1;
        PushMouseButton(true, run.fireX, run.fireY);
        Next(kSpend);
        return true;
    }
    default:
        return false;
    }
}

}  // namespace

TEST_F(CheckpointDeathScenario, ContinueAfterDeathBringsBackTheCheckpointWithTheKilledEnemyStillDead) {
    setenv("LANG", "en_US.UTF-8", 1);
    run = Seen();
    FixtureScripts scripts(datakit::sample::kSampleLevel);
    QuietSampleLevel1RoadPairs(scripts);
    PlayLoop loop;
    loop.turns = 6000;
    loop.scripts = &scripts;
    loop.onTurn = [](Main& game, int stateTurn) {
        if (!run.seeded) {
            run.seeded = true;
            game.SRand(1234);
        }
        if (game.m_state == GS_PLAYER_DEAD) {
            run.deathScreen = true;
            if (stateTurn == 24) {
                GUILevel* hud = game.GetGuiLevel(SCREEN_HUD);
                int const x = hud->GetParamValue(14, GUILevel::PARAM_X);
                int const y = hud->GetParamValue(14, GUILevel::PARAM_Y) + hud->GetParamValue(14, GUILevel::PARAM_H) / 2;
                Shot("checkpoint_dead");
                run.continueEntry = Read(x + hud->GetParamValue(14, GUILevel::PARAM_W) / 2, y);
                run.besideEntries = Read(x / 2, y);
            }
            TapArea(game, SCREEN_HUD, 14, stateTurn % 30 - 25);  // continue, once the screen answers
            if (run.phase == kDying) Next(kBack);
            if (stateTurn == 1) ++run.deaths;
            return stateTurn < 400;
        }
        if (game.m_state != GS_PLAY || game.m_mc == nullptr) return stateTurn < 2000;
        return PlayTurn(game, *game.m_mc);
    };
    EXPECT_EQ(0, loop.Run());

    ASSERT_TRUE(loop.reachedPlay);
    ASSERT_TRUE(run.armed);
    ASSERT_GE(run.enemyIdx, 0) << "the start trigger spawns the riflemen";
    EXPECT_TRUE(run.drawnAlive) << "the living rifleman in view is drawn";
    ASSERT_TRUE(run.killed) << "the held fire kills the rifleman under the crosshair";
    ASSERT_TRUE(run.saved) << "the checkpoint past the start saved the game";
    EXPECT_TRUE(run.enemyDeadAtSave);
    EXPECT_TRUE(run.savedMessageShown);
    EXPECT_TRUE(run.savedMessage == u"Checkpoint reached.") << "the saved game's message in the player's language";

    // The death screen, its continue entry drawn on its area.
    ASSERT_TRUE(run.deathScreen);
    EXPECT_EQ(2, run.deaths);
    EXPECT_GT(run.continueEntry.DiffFrom(run.besideEntries), 40) << "the continue entry is drawn on its area";

    // What changed after the checkpoint, so the comparisons below prove a restore.
    EXPECT_FALSE(run.spentAmmo == run.savedAmmo) << "shots fired after the checkpoint";
    EXPECT_GT(run.deathDistance, 250.0f);
    ASSERT_GE(run.secondIdx, 0);
    EXPECT_FALSE(run.poolAtDeath == run.savedPool) << "a rifleman killed after the checkpoint";

    ASSERT_EQ(5u, run.savedCounters.size());
    EXPECT_EQ(1, run.savedCounters[0]) << "the rifleman's kill counted before the checkpoint";

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "after the first death" : "after the second death");
        Seen::Back const& back = run.backs[round];
        ASSERT_TRUE(back.seen) << "play came back after the continue";
        EXPECT_NEAR(run.savedPos.x, back.pos.x, 1.0f);
        EXPECT_NEAR(run.savedPos.y, back.pos.y, 1.0f);
        EXPECT_NEAR(run.savedPos.z, back.pos.z, 5.0f);
        EXPECT_EQ(run.maxLife, back.life) << "a checkpoint restores full life";
        EXPECT_EQ(0, back.state) << "standing";
        EXPECT_EQ(run.savedAmmo.rows, back.ammo.rows);
        EXPECT_EQ(run.savedAmmo.clips, back.ammo.clips);
        EXPECT_EQ(run.savedAmmo.reserves, back.ammo.reserves);
        EXPECT_EQ(run.savedAmmo.current, back.ammo.current);

        // The rifleman killed before the checkpoint stays dead.
        EXPECT_EQ(Actor::STATE_UNSPAWNED, back.enemyState);
        EXPECT_FALSE(back.enemyActive) << "respawned";
        EXPECT_FALSE(back.enemyAlive) << "alive again";
        EXPECT_FALSE(back.enemyDrawn) << "drawn";

        // Every actor of the pool as the checkpoint saved it: the one killed after it stands
        // alive again, the unspawned ones wait; the level's counters are the checkpoint's.
        EXPECT_EQ(run.savedPool, back.pool);
        EXPECT_EQ(run.savedCounters, back.counters);

        // The HUD's controls on the presented frame: the red fire button and the pause button.
        EXPECT_GT(back.fireButton.r, back.fireButton.g + 40) << "the red fire button";
        EXPECT_GT(back.pauseButton.Sum(), 0);
    }
}
