#pragma once
#include <cstdint>

// The compiled form of a level script: a constant body of command records with literal
// arguments, written by the script generator from game/levels/scripts/ and compiled into
// the library. Shared by the generator, the game and the tests; plain data, no game
// headers. Bodies, commands and the per-level tables are program-lifetime constants.

enum { kScriptMaxArgs = 11 };  // the widest command (the cubic camera moves)

// One literal argument. `self` marks the symbolic "this waypoint" value: the level-entity
// index of the entity that runs the body, read in each pass.
struct ScriptArg {
    int32_t i;
    float f;
    bool self;
};

struct ScriptCommand {
    int32_t id;    // ScriptCommandId
    int32_t line;  // line in its script file, for messages
    ScriptArg args[kScriptMaxArgs];
};

enum {
    SCRIPT_BODY_NOEND = 1,        // the pass skips endLoop: the body never finishes
    SCRIPT_BODY_UNSPECIFIED = 2,  // empty body whose content is not known yet
    SCRIPT_BODY_ABSENT = 4,       // slot the level's file does not name: an empty body
    SCRIPT_BODY_USES_SELF = 8,    // some argument is "this waypoint"
};

struct ScriptBody {
    const ScriptCommand* commands;  // null when count is 0
    int32_t count;
    int32_t flags;                  // SCRIPT_BODY_*
    int32_t slot;
    const char* label;              // the script's name in the level data; only a label
};

enum { kScriptLevels = 19 };  // index 1..18; 0 unused

// Registered scripts per level and table: entry k of a table is the body of slot k.
struct LevelScriptTables {
    const ScriptBody* const* trigger;   // triggerCount entries, none null
    int32_t triggerCount;
    const ScriptBody* const* waypoint;  // waypointCount entries, none null
    int32_t waypointCount;
};

// Scripts per level (index = level) and table.
constexpr int32_t kLevelTriggerScriptCount[kScriptLevels] = {
    0, 312, 369, 234, 207, 246, 290, 290, 109, 85, 150, 151, 138, 227, 1, 3, 1, 1, 1};
constexpr int32_t kLevelWaypointScriptCount[kScriptLevels] = {
    0, 112, 90, 71, 55, 72, 57, 57, 74, 77, 41, 66, 66, 128, 0, 0, 0, 0, 0};

// Written by the generator (build folder, LevelScriptData.cpp).
extern const ScriptBody kEmptyScriptBody;
extern const LevelScriptTables kLevelScriptTables[kScriptLevels];
