// Waypoint scripts of levels 1 to 3 played by a soldier of the level's pool at the waypoint
// the world builder made for the script (or as his actor script): holds and releases, the
// grenade that a high-cover slot forbids, an actor script replaced by another, and a grenade
// script whose kills come on time without the throw.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/entities/NPC.h"
#include "game/entities/ParticleEmmiter.h"
#include "game/scripting/ScriptMisses.h"
#include "game/scripting/ScriptState.h"
#include "game/scripting/WP_Child.h"
#include "game/scripting/Waypoint.h"
#include "platform/GameState.h"
#include "tests/game_scene/SampleLevelFrame.h"
#include "tools/datakit/levels/Level03.h"
#include "tools/datakit/layout/ScriptWorld.h"

namespace {

using namespace datakit::sample;

// Steps level scripts by hand and compares the soldier's state, the script's end and its effects
// with expected values. A test calls Build first, which loads the level and fills map; WaypointOf
// then finds a script's waypoint through map, and SoldierAt spawns the soldier who plays it. No
// game loop runs in between, so time moves only by the test's own passes of 100 ms. Every test
// closes by checking that the scripts missed nothing.
const int kHighCoverFlags = 0x700000;  // a slot's high-cover bits

class WaypointScriptCases : public SampleLevelFrame {
protected:
    // Left empty because the level differs from test to test: Build runs the base setup itself, so
    // nothing may use the game before Build.
    void SetUp() override {}
    void Build(int level) {
        MainTest::SetUp();
        if (level == kSampleLevel3) {
            LoadSampleLevel(true, true, level);
            // The level is already loaded here; this call is for the map it fills, which
            // WaypointOf reads.
            SampleLevel3(&map);
        } else {
            ScriptWorldLayout layout;
            layout.level = level;
            layout.route = {{{0, 0, 0}}, {{6000, 0, 0}}, {{6000, 3000, 0}}};
            UseCampaignPools(&layout, 6, CompiledScriptFile(level, SCRIPT_TABLE_TRIGGER));
            const ParsedScriptFile triggers = CompiledScriptFile(level, SCRIPT_TABLE_TRIGGER);
            const ParsedScriptFile waypoints = CompiledScriptFile(level, SCRIPT_TABLE_WAYPOINT);
            LevelBuilder world(level);
            std::string error;
            ASSERT_TRUE(BuildScriptWorld(&triggers, &waypoints, layout, &world, &map, &error)) << error;
            LoadSampleLevel(true, true, level, &world);
        }
        // With the frame fixed at 100 ms, a count of passes converts directly to script time.
        game->m_state = GS_PLAY;
        game->m_frameTime = 100;
        game->m_realFrameTime = 100;
        // Reset after loading, so the count checked at the end of a test covers only its own
        // script passes.
        ResetScriptMisses();
    }
    // The waypoint that runs waypoint-script slot `script`, and a soldier spawned at it.
    Waypoint* WaypointOf(int script) { return static_cast<Waypoint*>(game->m_entities[map.waypointOfSlot.at(script)]); }
    // Returns null after recording the failure, so callers assert on the pointer before they use
    // it.
    NPC* SoldierAt(int waypoint, int type = 0) {
        NPC* npc = game->SpawnAINPC(waypoint, type);
        EXPECT_NE(nullptr, npc);
        return npc;
    }
    ScriptWorldMap map;
};

TEST_F(WaypointScriptCases, LevelOneHoldsAndTheGrenade) {
    Build(1);
    {
        SCOPED_TRACE("slot 9: state 24 and the hold; the release ends it on the next pass");
        Waypoint* w = WaypointOf(9);
        NPC* npc = SoldierAt(w->m_levelIndex);
        ASSERT_NE(nullptr, npc);
        // The level index sits above the low eight bits, which stay zero and so agree with slot 0
        // used throughout: index 5 would give 1280.
        ScriptState* state = Waypoint::GetWaypointScriptState(w->m_levelIndex << 8);
        w->RunScript(npc, 0);
        EXPECT_EQ(24, npc->m_state);
        // Half a second of further passes shows that the hold does not run out by itself in that
        // time.
        for (int k = 0; k < 5; ++k) w->RunScript(npc, 0);
        EXPECT_FALSE(w->IsScriptDone(0)) << "held";
        state->resume();  // what UnfreezeWp does to the slot
        w->RunScript(npc, 0);
        EXPECT_TRUE(w->IsScriptDone(0));

        SCOPED_TRACE("released before the soldier arrives: the hold does not wait");
        // Here the resume falls between the reset and the first pass, so one pass is enough; above
        // it took a pass, a resume and another pass.
        w->ResetScript(0);
        state->resume();
        w->RunScript(npc, 0);
        EXPECT_TRUE(w->IsScriptDone(0));
    }
    {
        SCOPED_TRACE("slot 6: the throw, not from a high-cover slot");
        Waypoint* w = WaypointOf(6);
        NPC* npc = SoldierAt(w->m_levelIndex);
        ASSERT_NE(nullptr, npc);
        npc->m_currentWaypoint = w->m_levelIndex << 8;
        w->RunScript(npc, 0);
        EXPECT_EQ(241, npc->m_state) << "the throw's first state";
        EXPECT_FALSE(w->IsScriptDone(0)) << "the throw's four animations";

        w->ResetScript(0);
        // Puts the soldier back to state 0, since a 241 left over from the first throw would make
        // the check below fail without a second throw.
        npc->SetState(0, npc->m_yaw);
        w->m_slots[0]->m_flags |= kHighCoverFlags;
        w->RunScript(npc, 0);
        EXPECT_NE(241, npc->m_state);
        EXPECT_TRUE(w->IsScriptDone(0)) << "no throw: the script ends at 0";
    }
    EXPECT_EQ(0, ScriptMissCount()) << FirstScriptMiss().message;
}

TEST_F(WaypointScriptCases, LevelTwoActorScriptReplacedAtFifteenSeconds) {
    Build(2);
    NPC* npc = SoldierAt(map.waypointOfSlot.begin()->second, 10);
    ASSERT_NE(nullptr, npc);
    // What RunActorScript does: the soldier's own script, afresh.
    auto give = [&](int script) {
        // The reset goes with the new slot number: the script state is the soldier's own and is
        // shared by whichever script he is given, so 70 must not go on from where 54 stopped.
        npc->m_actorScriptWaypoint = npc->m_currentWaypoint;
        npc->m_actorScriptSlot = script;
        npc->m_aiScriptState->reset();
    };
    give(54);
    std::vector<std::pair<int, int>> seen;  // (ms, state) at each change
    // The time noted is the one before the pass, so the first pass counts as 0 ms and the change
    // at 6000 is seen in pass 61. The last pass is at 14900.
    for (int ms = 0; ms < 15000; ms += 100) {
        npc->UpdateActorScript();
        if (seen.empty() || seen.back().second != npc->m_state) seen.push_back({ms, npc->m_state});
    }
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 308}, {6000, 323}, {12000, 317}, {13000, 322}}), seen);
    give(70);
    npc->UpdateActorScript();
    EXPECT_EQ(320, npc->m_state) << "slot 70 from its start at once";
    EXPECT_EQ(0, ScriptMissCount()) << FirstScriptMiss().message;
}

TEST_F(WaypointScriptCases, LevelThreeGrenadeFromACoverSlot) {
    Build(kSampleLevel3);
    Waypoint* w = WaypointOf(19);
    // The cover bits are set before any pass, so the script meets them at its first attempt to
    // throw.
    w->m_slots[0]->m_flags |= kHighCoverFlags;
    NPC* thrower = SoldierAt(w->m_levelIndex);
    ASSERT_NE(nullptr, thrower);
    thrower->m_currentWaypoint = w->m_levelIndex << 8;
    NPC* a = SoldierAt(816);
    NPC* b = SoldierAt(816);
    NPC* c = SoldierAt(525);
    ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
    ParticleEmmiter* emitter = static_cast<ParticleEmmiter*>(game->m_entities[799]);
    ASSERT_NE(nullptr, emitter);
    int killedAt = -1, emitterAt = -1;
    // The limit of ten passes makes a script that never ends fail the check below instead of
    // hanging the test.
    for (int pass = 1; pass <= 10 && !w->IsScriptDone(0); ++pass) {
        w->RunScript(thrower, 0);
        EXPECT_NE(241, thrower->m_state) << "no throw from a high-cover slot";
        if (emitterAt < 0 && emitter->m_running) emitterAt = pass;
        // Waits for all three soldiers to be out of play, so it records the pass of the last kill.
        if (killedAt < 0 && !a->IsActive() && !b->IsActive() && !c->IsActive()) killedAt = pass;
    }
    // The first pass ends at 0 ms, not at 100, so pass n reaches (n - 1) x 100 ms.
    EXPECT_EQ(4, emitterAt) << "300 ms: the pass whose window (200, 300] holds it";
    EXPECT_EQ(4, killedAt);
    EXPECT_TRUE(w->IsScriptDone(0));
    EXPECT_EQ(0, ScriptMissCount()) << FirstScriptMiss().message;
}

}  // namespace
