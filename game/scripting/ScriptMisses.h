#pragma once
#include <string>

#include "game/scripting/ScriptData.h"

// The count of script look-ups that found no record of the level, or one of another kind
// than the command needs, since the last level set-up: each such look-up logs its message
// and calls ScriptMiss. A soldier slot with nobody in it, a pool that is used up, a "none"
// argument (-1) are not misses: the level data is not wrong there.
struct ScriptMissRecord {
    const ScriptBody* body = nullptr;  // the script that ran the command; null outside one
    int line = 0;                      // its line in the script file, 0 when unknown
    std::string message;
};

// Counts one miss: `message` as logged. The first miss since the reset is kept with the
// script and line of the command that made it.
void ScriptMiss(const std::string& message);
// Zero misses; called at level set-up.
void ResetScriptMisses();
int ScriptMissCount();
// The first miss since the reset (body null and message empty when there was none).
const ScriptMissRecord& FirstScriptMiss();

// The command being run, for the miss records: set by the command dispatcher around each
// command of a body.
void SetScriptMissContext(const ScriptBody* body, int line);
