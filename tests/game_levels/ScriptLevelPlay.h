#pragma once
// A sample level built from its scripts (levels 4 to 7), loaded through every load step, for
// playing its scripts through the real triggers, waypoints and runtime.
#include <gtest/gtest.h>

#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/scripting/ScriptCommands.h"
#include "game/scripting/ScriptMisses.h"
#include "game/scripting/ScriptState.h"
#include "game/scripting/Trigger.h"
#include "game/scripting/Waypoint.h"
#include "platform/GameState.h"
#include "tests/game_scene/SampleLevelFrame.h"
#include "tools/datakit/levels/Levels.h"

class ScriptLevelPlay : public SampleLevelFrame {
protected:
    // The sample level, in play, 100 ms frames, no miss yet.
    void Play(int level) {
        LoadSampleLevel(true, true, level);
        if (level >= datakit::sample::kFirstLateLevel && level <= datakit::sample::kLastLateLevel)
            datakit::sample::SampleLateLevel(level, &map);
        else
            datakit::sample::SampleScriptLevel(level, &map);
        game->m_state = GS_PLAY;
        FrameMs(100);
        ResetScriptMisses();
    }
    void TearDown() override {
        ResetCurrentScript();
        EXPECT_EQ(0, ScriptMissCount()) << FirstScriptMiss().message;
        SampleLevelFrame::TearDown();
    }
    void FrameMs(int ms) {
        game->m_frameTime = ms;
        game->m_realFrameTime = ms;
    }
    ::Trigger* Fire(int slot) {
        ::Trigger* t = static_cast<::Trigger*>(game->m_entities[map.triggerOfSlot.at(slot)]);
        t->m_active = true;
        t->m_fired = true;
        return t;
    }
    // Runs the trigger's script one pass a frame; the pass (from 1) after which `done` holds,
    // 0 if it never does within `limit` passes.
    template <typename Done>
    int PassWhen(::Trigger* t, Done done, int limit = 2000) {
        for (int pass = 1; pass <= limit; ++pass) {
            t->Update();
            if (done()) return pass;
        }
        return 0;
    }
    // Commands called from the test body fire as in a running script's pass.
    void AsScript() {
        running.beginLoop();
        m_currentScriptState = &running;
        m_currentScriptEntity = nullptr;
        m_currentScriptActor = nullptr;
    }
    NPC* SoldierAt(int waypoint, int slot) {
        AsScript();
        ScriptCommands::SpawnUnits(0, 1, waypoint, slot, -1, -1);
        ResetCurrentScript();
        return Waypoint::GetNpcInWaypoint((waypoint << 8) | slot);
    }
    bool Enabled(int entity) { return game->m_entities[entity]->m_enabled; }
    MCActor* Player() { return game->m_player; }
    // Runs a waypoint script with a soldier at its own waypoint, 100 ms a frame, until the
    // mission fails (at most 200 frames); the frames in which the soldier of `victim` (waypoint
    // slot 0) died and the mission failed, -1 where that did not happen.
    struct KillThenFail {
        int killedAt = -1, failedAt = -1;
    };
    KillThenFail RunUntilFailed(int slot, int victim) {
        KillThenFail out;
        const int w = map.waypointOfSlot.at(slot);
        NPC* runner = SoldierAt(w, 0);
        NPC* dying = SoldierAt(victim, 0);
        if (runner == nullptr || dying == nullptr) return out;
        Waypoint* waypoint = static_cast<Waypoint*>(game->m_entities[w]);
        waypoint->ResetScript(0);
        for (int frame = 1; frame <= 200 && out.failedAt < 0; ++frame) {
            waypoint->RunScript(slot, runner, 0);
            if (out.killedAt < 0 && (dying->m_life <= 0 || dying->m_state == Actor::STATE_NPC_DEATH)) out.killedAt = frame;
            if (game->m_nextState == GS_PLAYER_DEAD || game->m_state == GS_PLAYER_DEAD) out.failedAt = frame;
        }
        return out;
    }
    datakit::sample::ScriptWorldMap map;
    ScriptState running;
};

