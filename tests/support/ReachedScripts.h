#pragma once
// The script slots a level's records run (the trigger slots its triggers name, the waypoint
// slots its waypoints name) and, through their scripts, the slots those hand on: skip and
// countdown scripts, destruction scripts and actor scripts. [0] triggers, [1] waypoints.
// `records` >= 0 looks at the first records only (a level's own, before those the world
// builder adds for its scripts).
#include <set>

#include "game/entities/KeldaFile.h"
#include "game/entities/KeldaParams.h"
#include "game/scripting/ScriptCommandTable.h"
#include "game/scripting/ScriptData.h"

inline void ReachedScriptSlots(KeldaFile* file, const LevelScriptTables& tables, std::set<int> reached[2],
                               int records = -1) {
    const int kTrigger = 1, kWaypointFirst = 3, kWaypointLast = 15;  // record templates
    const int count = records >= 0 && records < file->GetEntityCount() ? records : file->GetEntityCount();
    for (int i = 0; i < count; ++i) {
        const int tpl = file->GetTemplateId(i);
        if (tpl == kTrigger) reached[0].insert(KeldaParams::Int(file, i, 14));
        if (tpl >= kWaypointFirst && tpl <= kWaypointLast) reached[1].insert(KeldaParams::Int(file, i, 1));
    }
    for (bool grew = true; grew;) {
        grew = false;
        for (int slot : std::set<int>(reached[0])) {
            if (slot < 0 || slot >= tables.triggerCount) continue;
            const ScriptBody& body = *tables.trigger[slot];
            for (int k = 0; k < body.count; ++k) {
                const ScriptCommand& c = body.commands[k];
                int handed = -1, table = 0;
                if (c.id == SCRIPT_CMD_StartCinematic) handed = c.args[0].i;
                if (c.id == SCRIPT_CMD_EnableKeldaTargetableObject || c.id == SCRIPT_CMD_EnableMaxTargetableObject ||
                    c.id == SCRIPT_CMD_SetCountDownTimer)
                    handed = c.args[1].i;
                if (c.id == SCRIPT_CMD_ExecuteIfAllEnabled || c.id == SCRIPT_CMD_ExecuteIfAnyEnabled) handed = c.args[2].i;
                if (c.id == SCRIPT_CMD_RunActorScript) handed = c.args[2].i, table = 1;
                if (handed >= 0 && reached[table].insert(handed).second) grew = true;
            }
        }
    }
}
