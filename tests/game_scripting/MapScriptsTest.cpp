/*
 * Pins the compiled scripts of levels 14 to 18 by reading the tables directly, without registering
 * a level or running a script. One test counts scripts and commands over the five levels; the
 * other compares individual bodies within level 15 and looks for a single command in levels 16 and
 * 17.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/scripting/ScriptCommandTable.h"
#include "game/scripting/ScriptData.h"

namespace {

std::string Name(const ScriptCommand& command) { return kScriptCommandInfo[command.id].name; }

// Disable with -1 as its target switches off the trigger that runs the script, where another value
// would name an entity.
bool IsSelfDisable(const ScriptCommand& command) {
    return command.id == SCRIPT_CMD_Disable && command.args[0].i == -1;
}

// The ambience scripts of the multiplayer maps, as compiled.
TEST(MapScripts, SevenScriptsOfThirtyThreeCommands) {
    int scripts = 0, commands = 0;
    std::map<std::string, int> perCommand;
    for (int level = 14; level <= 18; ++level) {
        const LevelScriptTables& tables = kLevelScriptTables[level];
        EXPECT_EQ(0, tables.waypointCount) << level;
        for (int slot = 0; slot < tables.triggerCount; ++slot) {
            const ScriptBody* body = tables.trigger[slot];
            // No flag at all may be set, so an unspecified slot or one using SELF would fail here.
            EXPECT_EQ(0, body->flags) << level << " slot " << slot;
            ++scripts;
            commands += body->count;
            for (int k = 0; k < body->count; ++k) ++perCommand[Name(body->commands[k])];
        }
    }
    EXPECT_EQ(7, scripts);
    EXPECT_EQ(33, commands);
    const std::map<std::string, int> expected = {{"SetVisibleObject", 20}, {"SetAmbientMusic", 5},
                                                 {"SetViewDistances", 5}, {"Disable", 2},
                                                 {"TriggerStartParticles", 1}};
    // Comparing whole maps also catches a command that is not listed. The expected counts add up
    // to the 33 above: 20 + 5 + 5 + 2 + 1.
    EXPECT_EQ(expected, perCommand);
}

// Level 15's first two scripts hold the same commands in another order, each switching its
// trigger off; the third adds two objects and the music and leaves its trigger on. Levels
// 16 and 17 never touch the view distances.
TEST(MapScripts, LevelFifteenSharesOneStateAndTheOthersKeepTheirViews) {
    const LevelScriptTables& map15 = kLevelScriptTables[15];
    // Turns a body into rows of the id and the first three int arguments, then sorts them so that
    // order no longer matters. Float values are not part of the comparison.
    auto sorted = [](const ScriptBody* body) {
        std::vector<std::vector<int>> rows;
        for (int k = 0; k < body->count; ++k) {
            const ScriptCommand& c = body->commands[k];
            rows.push_back({c.id, c.args[0].i, c.args[1].i, c.args[2].i});
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    EXPECT_EQ(sorted(map15.trigger[0]), sorted(map15.trigger[1]));
    EXPECT_NE(map15.trigger[0]->commands[0].id, map15.trigger[1]->commands[0].id) << "another order";
    // The switch-off has to be the last command of each script.
    for (int slot : {0, 1}) EXPECT_TRUE(IsSelfDisable(map15.trigger[slot]->commands[map15.trigger[slot]->count - 1]));
    const ScriptBody* third = map15.trigger[2];
    EXPECT_EQ(10, third->count);
    for (int k = 0; k < third->count; ++k) EXPECT_FALSE(IsSelfDisable(third->commands[k]));
    for (int level : {16, 17}) {
        const ScriptBody* body = kLevelScriptTables[level].trigger[0];
        for (int k = 0; k < body->count; ++k) EXPECT_NE(SCRIPT_CMD_SetViewDistances, body->commands[k].id) << level;
    }
}

}  // namespace
