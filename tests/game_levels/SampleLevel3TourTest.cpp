// Sample level 3, built from its scripts by the world builder and loaded through every load
// step: every trigger slot through the trigger the builder made for it, 100 ms frames, to its
// end, with no record the scripts name missing and the soldiers from real pools; the slots
// that end the mission are the ones that hold a mission-ending command. Then the level's own
// cases, played through the same triggers and waypoints.
#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "game/entities/MC.h"
#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponTypes.h"
#include "game/gui/CinematicMgr.h"
#include "game/scripting/ScriptCommandTable.h"
#include "game/scripting/ScriptMisses.h"
#include "game/scripting/ScriptState.h"
#include "game/scripting/Trigger.h"
#include "platform/GameState.h"
#include "tests/game_scene/SampleLevelFrame.h"
#include "tools/datakit/levels/Level03.h"
#include "tests/game_levels/WaypointTour.h"

namespace {

using namespace datakit::sample;

class SampleLevel3Tour : public SampleLevelFrame {
protected:
    void SetUp() override {
        MainTest::SetUp();
        LoadSampleLevel(true, true, kSampleLevel3);
        SampleLevel3(&map);
        game->m_frameTime = 100;
        game->m_realFrameTime = 100;
    }
    Trigger* Runner(int slot) {
        Entity* e = game->m_entities[map.triggerOfSlot.at(slot)];
        return e != nullptr && e->m_templateId == 1 ? static_cast<Trigger*>(e) : nullptr;
    }
    // Runs the slot's trigger to its end (at most `frames` frames); the frames it took.
    int RunToEnd(Trigger* t, int frames = 1000) {
        t->m_active = true;
        t->m_fired = true;
        int n = 0;
        while (t->m_fired && t->m_enabled && n < frames) {
            t->Update();
            ++n;
        }
        return n;
    }
    bool Ended() {
        return game->m_missionCompleted || game->m_nextState == GS_PLAYER_DEAD || game->m_state == GS_PLAYER_DEAD ||
               (game->m_player != nullptr && game->m_player->m_life <= 0);
    }
    ScriptWorldMap map;
};

TEST_F(SampleLevel3Tour, EveryTriggerSlotRunsToItsEndWithNothingMissing) {
    ASSERT_GE(game->m_entityTableSize, map.recordCount);
    ASSERT_NE(nullptr, game->m_player);
    const ParsedScriptFile scripts = CompiledScriptFile(kSampleLevel3, SCRIPT_TABLE_TRIGGER);
    std::set<int> ending, expected;
    int toured = 0;
    for (const ParsedScript& script : scripts.scripts) {
        SCOPED_TRACE("slot " + std::to_string(script.slot));
        for (const ParsedCommand& c : script.commands) {
            if (c.id == SCRIPT_CMD_MissionFailed || c.id == SCRIPT_CMD_MissionCompleted) expected.insert(script.slot);
        }
        ResetScriptMisses();
        game->m_player->m_life = 1000000;
        if (map.triggerOfSlot.count(script.slot) != 0) {
            Trigger* t = Runner(script.slot);
            ASSERT_NE(nullptr, t);
            const int frames = RunToEnd(t);
            EXPECT_FALSE(t->m_fired && t->m_enabled) << "still running after " << frames << " frames";
        } else {
            // A skip script: run as the game runs its own slot script, with no entity.
            game->m_scriptStates[0]->reset();
            game->m_countdownScript = script.slot;
            game->m_countdownTime = 0;
            for (int frames = 0; frames < 1000 && game->m_countdownScript >= 0; ++frames) game->UpdateCountdownTimer();
            EXPECT_EQ(-1, game->m_countdownScript) << "still running";
        }
        EXPECT_EQ(0, ScriptMissCount()) << FirstScriptMiss().message << " (line " << FirstScriptMiss().line << ")";
        if (Ended()) {
            ending.insert(script.slot);
            game->m_nextState = game->m_state = GS_PLAY;  // the level set back
            game->m_missionCompleted = false;
            game->m_timeScale = 1.0f;
        }
        ++toured;
    }
    EXPECT_EQ(234, toured);
    EXPECT_EQ(expected, ending);
    for (int slot : {112, 63, 64, 183}) EXPECT_EQ(1u, ending.count(slot)) << slot;
}

// The tank's slot sets the player at the gun on the tank it spawns (SetMCOnTank): the gun is
// a static object whose scene object the tank shows; it had been written as a trigger, and the
// command found no gun to put him at, leaving him on foot before the launcher men.
TEST_F(SampleLevel3Tour, TheTankSlotSetsThePlayerAtTheGunOnItsTank) {
    ASSERT_NE(nullptr, game->m_mc);
    ASSERT_EQ(-1, game->m_mc->m_mgTank);
    RunToEnd(Runner(204));
    EXPECT_GE(game->m_mc->m_mgTank, 0);
}

TEST_F(SampleLevel3Tour, EveryWaypointScriptRunsToItsEndWithNothingMissing) {
    int toured = 0;
    TourWaypointScripts(game, map, kSampleLevel3, &toured);
    EXPECT_EQ(71, toured);
}

// The player at the end of the road: the final checkpoint ends the level in play.
TEST_F(SampleLevel3Tour, TheFinalCheckpointEndsTheLevel) {
    ASSERT_NE(nullptr, game->m_player);
    Entity* checkpoint = game->m_entities[map.finalCheckpoint];
    ASSERT_NE(nullptr, checkpoint);
    const auto end = SampleLevel3Layout().route.back();
    game->m_player->m_pos->Set(end[0], end[1], game->m_player->m_pos->z);
    game->m_player->RefreshCollisionData();
    game->m_state = GS_PLAY;
    int frames = 0;
    for (; frames < 50 && game->m_state == GS_PLAY && game->m_nextState != GS_LEVEL_WON; ++frames) {
        game->m_pathManager->UpdateVisibilityBox(*game->m_player->m_pos);
        checkpoint->Update();
        game->Update();
        ++game->m_frameCounter;
    }
    EXPECT_TRUE(game->m_state == GS_LEVEL_WON || game->m_nextState == GS_LEVEL_WON) << "after " << frames << " frames";
}

// The level's own cases through its triggers: slot 182 switches entity 166 off and on in one
// pass; slot 225 stops its cut-scene at 5,100 ms and ends at 5,200; a skip of the opening
// (slot 113) runs slot 114: action music 10 to 14, entity 1741 on, the player at 1688.
TEST_F(SampleLevel3Tour, ItsOwnCases) {
    ASSERT_NE(nullptr, game->m_player);
    game->m_state = GS_PLAY;
    if (game->m_cinematicMgr == nullptr) game->m_cinematicMgr = new CinematicMgr();  // as the boot makes it
    {
        SCOPED_TRACE("slot 182");
        Entity* e166 = game->m_entities[166];
        ASSERT_NE(nullptr, e166);
        e166->EnableEntity(true);
        Trigger* t = Runner(182);
        t->m_active = true;
        t->m_fired = true;
        t->Update();
        EXPECT_TRUE(e166->m_enabled) << "off and on in one pass";
    }
    {
        SCOPED_TRACE("slot 225");
        Trigger* t = Runner(225);
        t->m_active = true;
        t->m_fired = true;
        int frames = 0, stoppedAt = -1;
        while (t->m_fired && t->m_enabled && frames < 200) {
            t->Update();
            ++frames;
            if (stoppedAt < 0 && !game->m_cinematicMgr->m_running) stoppedAt = frames * 100;
        }
        EXPECT_EQ(5200, stoppedAt) << "the pass whose window (5,100, 5,200] holds the stop";
        EXPECT_EQ(53, frames) << "ends on the pass after the one reaching 5,200";
        EXPECT_FALSE(game->m_cinematicMgr->m_running);
    }
    {
        SCOPED_TRACE("skip of slot 113");
        game->m_entities[1741]->EnableEntity(false);
        Trigger* t = Runner(113);
        t->m_active = true;
        t->m_fired = true;
        for (int k = 0; k < 30; ++k) t->Update();  // 3 s into the convoy
        ASSERT_TRUE(game->m_cinematicMgr->m_running);
        game->UpdateSkipCinematic();
        EXPECT_FALSE(game->m_cinematicMgr->m_running);
        EXPECT_TRUE(game->m_entities[1741]->m_enabled);
        EXPECT_EQ(2, game->m_musicMode);
        EXPECT_EQ(10, game->m_musicFirst);
        EXPECT_EQ(14, game->m_musicLast);
        const C3DVector& at = *game->m_entities[1688]->m_pos;
        EXPECT_NEAR(at.x, game->m_player->m_pos->x, 1.0f);
        EXPECT_NEAR(at.y, game->m_player->m_pos->y, 1.0f);
    }
    EXPECT_EQ(0, ScriptMissCount()) << FirstScriptMiss().message;
}

}  // namespace

// The player on the tank's gun fights every soldier the tank's slot sends against him from out of
// the launcher men's reach: their rockets (one kills him on the gun) do not reach the tank, and
// every soldier stands within the gun's lock on a far enemy (twice its reach). Within the rockets'
// reach the first came while he still climbed onto the gun, every time.
TEST_F(SampleLevel3Tour, TheTankGunReachesEverySoldierTheTankSlotSendsFromOutOfTheRocketsReach) {
    RunToEnd(Runner(204));
    ASSERT_GE(game->m_mc->m_mgTank, 0);
    Entity* tank = game->m_entities[game->m_mc->m_mgTank];
    ASSERT_NE(nullptr, tank);
    const int gun = Weapon::GetWeaponIndex(WCLASS_TANK_MG, game->m_mc->m_definition);
    ASSERT_GE(gun, 0);
    const float lock = 2.0f * static_cast<float>(WeaponTypeValue(gun, WCOL_RANGE));
    int soldiers = 0, launchers = 0;
    for (int i = 0; i < game->m_entityTableSize; ++i) {
        NPC* n = dynamic_cast<NPC*>(game->m_entities[i]);
        if (n == nullptr || n == tank || !n->IsSpawned() || n->m_life <= 0) continue;
        ++soldiers;
        const float d = std::hypot(n->m_pos->x - tank->m_pos->x, n->m_pos->y - tank->m_pos->y);
        EXPECT_LT(d, lock - 100.0f) << "soldier " << i << " at " << n->m_pos->x << "," << n->m_pos->y;
        for (int slot : {n->m_currentWeapon, n->m_secondWeapon, n->m_thirdWeapon}) {
            if (n->m_weapons == nullptr || slot < 0 || slot >= n->m_weaponCount || n->m_weapons[slot] == nullptr) continue;
            const int type = n->m_weapons[slot]->m_type;
            if (WeaponTypeValue(type, WCOL_CLASS) != WCLASS_BAZOOKA) continue;
            ++launchers;
            EXPECT_GT(d, static_cast<float>(WeaponTypeValue(type, WCOL_RANGE)) + 100.0f)
                << "launcher man " << i << " at " << n->m_pos->x << "," << n->m_pos->y;
        }
    }
    EXPECT_EQ(4, soldiers);
    EXPECT_EQ(2, launchers);
}

// Set at the tank's gun, the player takes up its machine gun: the state machine looks for the gun's
// weapon in his inventory, which must hold one (without it he fired his rifle from the tank, whose
// rounds fell short of the rockets that killed him there).
TEST_F(SampleLevel3Tour, ThePlayerHoldsTheTanksMachineGunToTakeUpAtItsGun) {
    ASSERT_NE(nullptr, game->m_mc);
    const int gun = Weapon::GetWeaponIndex(WCLASS_TANK_MG, game->m_mc->m_definition);
    ASSERT_GE(gun, 0);
    EXPECT_GE(game->m_player->GetWeaponIndex(gun), 0);
}
