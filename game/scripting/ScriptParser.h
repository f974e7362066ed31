#pragma once
#include <string>
#include <vector>

#include "game/scripting/ScriptData.h"
#include "game/scripting/ScriptState.h"

// Reader and validator of the level script files (game/levels/scripts/), shared by the
// script generator, which compiles them into the library, and the tests. A file holds the
// scripts of one level and table, named levelNN_triggers.txt or levelNN_waypoints.txt:
//
//   # a comment
//   script <slot> <label> [noend] [unspecified]
//   Name(arg, arg, ...)           one command per line, literal arguments
//
// Literals: ints (decimal or 0x), floats, true/false (0/1 for bools) and SELF, the
// level-entity index of the waypoint that runs the body. A trigger file may also hold the
// direct call Main::UpdateAchievementValue(a, n). Build-time and test code: it allocates.

struct ParsedCommand {
    int id = -1;   // ScriptCommandId
    int line = 0;
    std::vector<ScriptArg> args;
};

struct ParsedScript {
    int slot = -1;
    int line = 0;
    std::string label;
    int flags = 0;  // SCRIPT_BODY_NOEND, SCRIPT_BODY_UNSPECIFIED, SCRIPT_BODY_USES_SELF
    std::vector<ParsedCommand> commands;
};

struct ParsedScriptFile {
    std::string name;
    int level = 0;
    ScriptTable table = SCRIPT_TABLE_TRIGGER;
    std::vector<ParsedScript> scripts;  // in file order
};

struct ScriptError {
    std::string file;
    int line = 0;  // 0: the file as a whole
    std::string message;
    std::string Format() const;  // "file:line: message"
};

// Level and table from a file name (levelNN_triggers.txt / levelNN_waypoints.txt).
bool ScriptFileKind(const std::string& fileName, int* level, ScriptTable* table);

// Parses one file and checks everything a file can check alone: names, arity, literal
// kinds, SELF and the achievement call in their places, slots unique and below the level's
// count, no content under `unspecified`, slot arguments below the level's counts.
bool ParseScriptFile(const std::string& fileName, const std::string& text, ParsedScriptFile* out,
                     ScriptError* error);

// Checks that a file lists every slot of its table, 0 to the level's count - 1: a slot
// whose script is not known is still listed (`unspecified`). The first missing slot fails.
bool CheckEverySlotListed(const ParsedScriptFile& file, ScriptError* error);

// Checks between the two files of one level (either may be null): no RunActorScript names a
// waypoint body that uses SELF (an actor script runs without an entity).
bool ValidateLevelScripts(const ParsedScriptFile* triggers, const ParsedScriptFile* waypoints,
                          ScriptError* error);
