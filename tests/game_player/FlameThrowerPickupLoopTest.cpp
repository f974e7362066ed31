// Sample level 1's flame thrower through the real loop: the soldier steps onto the pickup
// behind his start and gets the weapon; its flame, held on a rifleman standing in front of
// him, burns the rifleman.
#include <gtest/gtest.h>

#include "game/Main.h"
#include "game/entities/MC.h"
#include "game/entities/RewardEntity.h"
#include "game/entities/Soldier.h"
#include "game/weapons/FlameThrower.h"
#include "game/weapons/Weapon.h"
#include "tests/support/PlayLoop.h"
#include "tests/support/SampleDataRun.h"
#include "tools/datakit/SampleSkills2.h"

namespace {

class FlameThrowerPickupLoopTest : public SampleDataRun {};

RewardEntity* FlamePickup(Main& game) {
    for (int i = 0; i < game.m_entityTableSize; ++i) {
        RewardEntity* r = dynamic_cast<RewardEntity*>(game.m_entities[i]);
        if (r != nullptr && r->m_rewardKind == RewardEntity::KIND_WEAPON &&
            r->m_rewardRow == datakit::sample::kFlameThrowerPickupRow)
            return r;
    }
    return nullptr;
}

Weapon* FlameWeapon(MC& mc) {
    for (int k = 0; k < mc.m_weaponCount; ++k) {
        Weapon* w = mc.m_weapons != nullptr ? mc.m_weapons[k] : nullptr;
        if (w != nullptr && w->m_slot >= 0 && w->IsFlameThrower() && w->m_flameThrower != nullptr) return w;
    }
    return nullptr;
}

// A living rifleman of the pool the level's start script spawned.
NPC* Rifleman(Main& game) {
    for (int i = 0; i < game.m_npcPoolSize; ++i) {
        NPC* npc = game.m_npcPool[i];
        if (dynamic_cast<Soldier*>(npc) != nullptr && npc->IsSpawned() && (npc->m_flags & NPC::FLAG_DEAD) == 0)
            return npc;
    }
    return nullptr;
}

struct Seen {
    bool pickupFound = false, hadFlameBefore = true, gotFlame = false, burnt = false, killed = false;
    int flameFrames = 0;
};

}  // namespace

TEST_F(FlameThrowerPickupLoopTest, TheSoldierTakesTheFlameThrowerAndBurnsARifleman) {
    setenv("LANG", "en_US.UTF-8", 1);
    static Seen seen;
    seen = Seen();
    PlayLoop run;
    run.nullGL = true;
    run.onTurn = [](Main& game, int turn) {
        MC* mc = game.m_mc;
        if (mc == nullptr || game.m_state != GS_PLAY) return turn < 2000;
        RewardEntity* pickup = FlamePickup(game);
        if (pickup == nullptr) return false;
        seen.pickupFound = true;
        Weapon* flame = FlameWeapon(*mc);
        if (turn == 1) seen.hadFlameBefore = flame != nullptr;
        if (flame == nullptr) {
            // Step onto it until it is taken.
            mc->m_pos->x = pickup->m_spawnPos->x;
            mc->m_pos->y = pickup->m_spawnPos->y;
            return turn < 300;
        }
        seen.gotFlame = true;
        NPC* target = Rifleman(game);
        if (target == nullptr) return turn < 300;
        // The rifleman 250 ahead of the soldier along +x (short of the sandbags east of the
        // start, which shield him further on), the flame held on him.
        mc->m_yaw = 0.0f;
        mc->m_pitch = 0.0f;
        target->m_pos->Set(mc->m_pos->x + 250.0f, mc->m_pos->y, mc->m_pos->z);
        C3DVector nozzle(mc->m_pos->x, mc->m_pos->y, mc->m_pos->z + 100.0f);
        if (seen.flameFrames++ == 0) flame->m_flameThrower->StartFlameThrower(nozzle);
        else flame->m_flameThrower->UpdateFlameThrower(nozzle);
        seen.burnt = seen.burnt || (target->m_flags & NPC::FLAG_BURNT) != 0;
        seen.killed = seen.killed || target->m_life <= 0;
        return !seen.burnt && seen.flameFrames < 30;
    };
    EXPECT_EQ(0, run.Run());

    ASSERT_TRUE(run.reachedPlay);
    ASSERT_TRUE(seen.pickupFound) << "level 1 has a flame-thrower pickup";
    EXPECT_FALSE(seen.hadFlameBefore) << "the soldier starts without it";
    ASSERT_TRUE(seen.gotFlame) << "stepping onto the pickup did not give the flame thrower";
    EXPECT_TRUE(seen.burnt) << "after " << seen.flameFrames << " frames of flame";
    EXPECT_TRUE(seen.killed) << "infantry lose all their life at once in the flame";
}
