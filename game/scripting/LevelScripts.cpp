#include "game/Main.h"
#include "game/scripting/ScriptCommands.h"
#include "game/scripting/ScriptData.h"
#include "game/scripting/ScriptState.h"
#include "game/scripting/Trigger.h"
#include "game/scripting/Waypoint.h"

// The two script tables start empty and are never cleared: registering a level overwrites
// entries 0..n-1 and leaves the entries above as an earlier level left them. The lookup
// answers only for slots below the count of the level registered last.
const ScriptBody* Trigger::s_pTriggerScripts[kTriggerScripts] = {};
const ScriptBody* Waypoint::s_pWaypointScripts[kWaypointScripts] = {};

namespace {
int s_triggerScriptCount = 0;   // registered by the current level
int s_waypointScriptCount = 0;
}  // namespace

void Trigger::InitLevelScripts(int) {
    // STUB(scripting): registers no trigger scripts.
}

void Waypoint::InitLevelScripts(int) {
    // STUB(scripting): registers no waypoint scripts.
}

const ScriptBody* LookupLevelScript(ScriptTable table, int slot) {
    if (table == SCRIPT_TABLE_TRIGGER) {
        if (slot < 0 || slot >= s_triggerScriptCount || slot >= Trigger::kTriggerScripts) return nullptr;
        return Trigger::s_pTriggerScripts[slot];
    }
    if (slot < 0 || slot >= s_waypointScriptCount || slot >= Waypoint::kWaypointScripts) return nullptr;
    return Waypoint::s_pWaypointScripts[slot];
}

void RunScriptPass(const ScriptBody*, Entity*, Actor*, bool, ScriptState*, unsigned long) {
    // STUB(scripting): runs no pass.
}

static unsigned long GameFrameTime() {
    Main* game = GetGame();
    return game != nullptr ? static_cast<unsigned long>(game->m_frameTime) : 0;
}

void RunTriggerScriptBody(const ScriptBody* body, Entity* entity, ScriptState* state) {
    RunScriptPass(body, entity, nullptr, false, state, GameFrameTime());
}

void RunWaypointScriptBody(const ScriptBody* body, Entity* entity, Actor* actor, ScriptState* state) {
    RunScriptPass(body, entity, actor, true, state, GameFrameTime());
}
