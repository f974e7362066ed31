/*
 * Keeps one table of script bodies for triggers and one for waypoints, and plays a body for its
 * owner. Each InitLevelScripts copies a level's bodies into its table and stores the count that
 * LookupLevelScript checks slots against, so until a level is registered every slot answers null.
 * A run goes through RunScriptPass, which first publishes the entity, the state and, for
 * waypoints, the actor in shared globals, because the commands are not handed them as arguments.
 */
#include "game/Main.h"
#include "game/scripting/ScriptCommands.h"
#include "game/scripting/ScriptData.h"
#include "game/scripting/ScriptMisses.h"
#include "game/scripting/ScriptState.h"
#include "game/scripting/Trigger.h"
#include "game/scripting/Waypoint.h"

// The two script tables start empty and are never cleared: registering a level overwrites
// entries 0..n-1 and leaves the entries above as an earlier level left them. The lookup
// answers only for slots below the count of the level registered last; a level number
// outside 1..18 registers nothing, so the lookup then answers none.
const ScriptBody* Trigger::s_pTriggerScripts[kTriggerScripts] = {};
const ScriptBody* Waypoint::s_pWaypointScripts[kWaypointScripts] = {};

namespace {

int s_triggerScriptCount = 0;   // registered by the current level
int s_waypointScriptCount = 0;

// Maps a level outside the range to entry 0, which keeps the table index in bounds: 7 stays 7,
// while 0, 19 and -3 all give 0.
int ValidLevel(int level) { return level >= 1 && level < kScriptLevels ? level : 0; }

}  // namespace

void RegisterLevelScripts(ScriptTable table, const ScriptBody* const* bodies, int count) {
    const ScriptBody** entries = table == SCRIPT_TABLE_TRIGGER ? Trigger::s_pTriggerScripts : Waypoint::s_pWaypointScripts;
    const int capacity = table == SCRIPT_TABLE_TRIGGER ? int(Trigger::kTriggerScripts) : int(Waypoint::kWaypointScripts);
    if (count < 0 || bodies == nullptr) count = 0;
    if (count > capacity) count = capacity;
    // A null body is stored as the empty body, so a null answer from the lookup means the slot is
    // out of range.
    for (int k = 0; k < count; ++k) entries[k] = bodies[k] != nullptr ? bodies[k] : &kEmptyScriptBody;
    (table == SCRIPT_TABLE_TRIGGER ? s_triggerScriptCount : s_waypointScriptCount) = count;
}

void Trigger::InitLevelScripts(int level) {
    const LevelScriptTables& tables = kLevelScriptTables[ValidLevel(level)];
    RegisterLevelScripts(SCRIPT_TABLE_TRIGGER, tables.trigger, tables.triggerCount);
}

void Waypoint::InitLevelScripts(int level) {
    const LevelScriptTables& tables = kLevelScriptTables[ValidLevel(level)];
    RegisterLevelScripts(SCRIPT_TABLE_WAYPOINT, tables.waypoint, tables.waypointCount);
}

const ScriptBody* LookupLevelScript(ScriptTable table, int slot) {
    if (table == SCRIPT_TABLE_TRIGGER) {
        if (slot < 0 || slot >= s_triggerScriptCount) return nullptr;
        return Trigger::s_pTriggerScripts[slot];
    }
    if (slot < 0 || slot >= s_waypointScriptCount) return nullptr;
    return Waypoint::s_pWaypointScripts[slot];
}

void RunScriptPass(const ScriptBody* body, Entity* entity, Actor* actor, bool setActor, ScriptState* state,
                   unsigned long frameMs) {
    if (body == nullptr || state == nullptr) return;
    m_currentScriptEntity = entity;
    m_currentScriptState = state;
    // A trigger pass leaves the global actor as it was; it is not set to null.
    if (setActor) m_currentScriptActor = actor;
    state->beginLoop();
    for (int k = 0; k < body->count; ++k) {
        SetScriptMissContext(body, body->commands[k].line);
        ScriptCommands::ExecuteScriptCommand(body->commands[k]);
    }
    // Drops the body and line of the last command so that they do not outlive the pass.
    SetScriptMissContext(nullptr, 0);
    // A body flagged NOEND still runs all its commands but never reports the frame time to its
    // state.
    if ((body->flags & SCRIPT_BODY_NOEND) == 0) state->endLoop(frameMs);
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
