/*
 * Checks the level scripts from three sides: the compiled tables and their registration, the text
 * parser with its validator, and the generator program run as a child process. Registration fills
 * static tables that outlive a test, so the fixture registers level 0, which has no scripts, after
 * each one. The repository's script files are the common source: one test parses them afresh and
 * compares the result with the compiled tables, and the generator tests pass edited copies to the
 * program. Parser tests use short texts written in place, with the file name deciding level and
 * table.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/scripting/ScriptCommandTable.h"
#include "game/scripting/ScriptData.h"
#include "game/scripting/ScriptParser.h"
#include "game/scripting/ScriptState.h"
#include "game/scripting/Trigger.h"
#include "game/scripting/Waypoint.h"

namespace {

// Reads in binary mode so that line ends arrive as stored. A file that cannot be opened gives an
// empty string, so callers that search the result fail on the search and not here.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Returns full paths in whatever order readdir gives, so callers must not depend on the order. A
// directory that cannot be opened gives an empty list.
std::vector<std::string> RepositoryScriptFiles() {
    std::vector<std::string> files;
    if (DIR* dir = opendir(CORVANE_LEVEL_SCRIPTS_DIR)) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            // The size test has to come first: for "." the expression size() - 4 would wrap to a
            // huge offset and compare would throw. It also leaves out a file named just ".txt".
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0)
                files.push_back(std::string(CORVANE_LEVEL_SCRIPTS_DIR) + "/" + name);
        }
        closedir(dir);
    }
    return files;
}

class LevelScripts : public ::testing::Test {
protected:
    // The script tables and their counts are static, so without this a level registered by one
    // test would still answer lookups in the next.
    void TearDown() override {
        Trigger::InitLevelScripts(0);
        Waypoint::InitLevelScripts(0);
    }
};

// ---- Registration ----

TEST_F(LevelScripts, EachLevelRegistersItsCountAndTheLookupAnswersBelowIt) {
    for (int level = 1; level <= 18; ++level) {
        SCOPED_TRACE(level);
        Trigger::InitLevelScripts(level);
        Waypoint::InitLevelScripts(level);
        // Indexed by the enum value below, so the order here has to follow SCRIPT_TABLE_TRIGGER as
        // 0 and SCRIPT_TABLE_WAYPOINT as 1.
        const int counts[2] = {kLevelTriggerScriptCount[level], kLevelWaypointScriptCount[level]};
        for (ScriptTable table : {SCRIPT_TABLE_TRIGGER, SCRIPT_TABLE_WAYPOINT}) {
            const int n = counts[table];
            for (int slot = 0; slot < n; ++slot) ASSERT_NE(nullptr, LookupLevelScript(table, slot)) << slot;
            // Valid slots run from 0 to n - 1. With a count of 0, as for level 14's waypoints, the
            // loop above does nothing and slot 0 itself must answer null.
            EXPECT_EQ(nullptr, LookupLevelScript(table, n));
            EXPECT_EQ(nullptr, LookupLevelScript(table, -1));
        }
    }
    // The loop takes its limits from the same count tables it checks, so it would accept counts
    // that are wrong but consistent. These fixed numbers tie a few of them down.
    EXPECT_EQ(1, kLevelTriggerScriptCount[14]);
    EXPECT_EQ(0, kLevelWaypointScriptCount[14]);
    EXPECT_EQ(369, kLevelTriggerScriptCount[2]);
    EXPECT_EQ(128, kLevelWaypointScriptCount[13]);
}

// Registration overwrites only the slots the new level has. Level 2 fills 0 to 368 and level 9
// only 0 to 84, so 85 to 368 still point at level 2's bodies; the lookup must go by the current
// count and not by whether the pointer is null.
TEST_F(LevelScripts, ALaterSmallerLevelLeavesTheTailButTheLookupSaysNone) {
    Trigger::InitLevelScripts(2);
    const ScriptBody* level2Tail = Trigger::s_pTriggerScripts[368];
    // Slot 85 is the first one past level 9's scripts, so it catches an off-by-one that slot 368
    // would miss.
    const ScriptBody* level2At85 = Trigger::s_pTriggerScripts[85];
    Trigger::InitLevelScripts(9);
    EXPECT_EQ(level2Tail, Trigger::s_pTriggerScripts[368]);
    EXPECT_EQ(level2At85, Trigger::s_pTriggerScripts[85]);
    EXPECT_NE(nullptr, LookupLevelScript(SCRIPT_TABLE_TRIGGER, 84));
    EXPECT_EQ(nullptr, LookupLevelScript(SCRIPT_TABLE_TRIGGER, 85));
    EXPECT_EQ(nullptr, LookupLevelScript(SCRIPT_TABLE_TRIGGER, 368));
}

TEST_F(LevelScripts, LevelsOutsideTheCampaignAndMapsRegisterNothing) {
    // A real level goes in first, so that slot 0 holds a pointer and a null answer below comes
    // from the count having dropped to zero.
    Trigger::InitLevelScripts(1);
    const ScriptBody* kept = Trigger::s_pTriggerScripts[0];
    // 0 and 19 sit just outside the levels 1 to 18, and -1 checks that a negative number is not
    // used as an index.
    for (int level : {0, 19, -1}) {
        SCOPED_TRACE(level);
        Trigger::InitLevelScripts(level);
        Waypoint::InitLevelScripts(level);
        EXPECT_EQ(kept, Trigger::s_pTriggerScripts[0]) << "the table is left as it was";
        EXPECT_EQ(nullptr, LookupLevelScript(SCRIPT_TABLE_TRIGGER, 0));
        EXPECT_EQ(nullptr, LookupLevelScript(SCRIPT_TABLE_WAYPOINT, 0));
    }
}

TEST_F(LevelScripts, UnspecifiedSlotsAreFlaggedEmptyBodiesThatEndInOnePass) {
    Waypoint::InitLevelScripts(13);
    // An unspecified slot still exists: the lookup gives a body with no commands and a flag,
    // whereas null means that the level has no such slot.
    const ScriptBody* unknown = LookupLevelScript(SCRIPT_TABLE_WAYPOINT, 3);
    ASSERT_NE(nullptr, unknown);
    EXPECT_EQ(0, unknown->count);
    EXPECT_NE(0, unknown->flags & SCRIPT_BODY_UNSPECIFIED);
    ScriptState state;
    // One call has to be enough. A body without commands that stayed unfinished would keep its
    // script running for good.
    RunScriptPass(unknown, nullptr, nullptr, true, &state, 40);
    EXPECT_TRUE(state.isFinished());

    // A null body handed to the registration becomes the empty body too.
    const ScriptBody* bodies[2] = {nullptr, &kEmptyScriptBody};
    // Calls the registration directly with a null in slot 0. Replacing it with the shared empty
    // body keeps null from the lookup reserved for slots out of range.
    RegisterLevelScripts(SCRIPT_TABLE_TRIGGER, bodies, 2);
    EXPECT_EQ(&kEmptyScriptBody, LookupLevelScript(SCRIPT_TABLE_TRIGGER, 0));
    ResetCurrentScript();
}

// Every slot of every level is listed, under the id the level data knows it by.
TEST_F(LevelScripts, EverySlotCarriesItsLabel) {
    // slots and labels run in parallel: labels[k] belongs to slots[k], so both lists must have the
    // same length.
    struct Case {
        int level;
        ScriptTable table;
        std::vector<int> slots;
        std::vector<const char*> labels;
    };
    // Labels cannot be worked out from slots. In level 13 slot 0 is "1300" but slot 99 is "1885",
    // and in level 1 the waypoint slots 109, 110 and 111 carry "1125", "1120" and "1121".
    const Case cases[] = {
        {13, SCRIPT_TABLE_WAYPOINT, {0, 99, 127}, {"1300", "1885", "1919"}},
        {1, SCRIPT_TABLE_WAYPOINT, {109, 110, 111}, {"1125", "1120", "1121"}},
        {5, SCRIPT_TABLE_WAYPOINT, {60}, {"3281"}},
        {10, SCRIPT_TABLE_WAYPOINT, {22}, {"1220"}},
        {1, SCRIPT_TABLE_TRIGGER, {0, 1, 2, 3, 4, 5, 6}, {"500", "502", "501", "400", "401", "402", "403"}},
        {2, SCRIPT_TABLE_TRIGGER, {7, 8, 9, 10, 11}, {"2000", "3500", "3330", "3335", "3340"}},
        {10, SCRIPT_TABLE_TRIGGER, {0, 42, 50}, {"9001", "9002", "1855"}},
        {15, SCRIPT_TABLE_TRIGGER, {0, 1, 2}, {"1000", "1001", "1100"}},
        {18, SCRIPT_TABLE_TRIGGER, {0}, {"1000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Trigger::InitLevelScripts(c.level);
        Waypoint::InitLevelScripts(c.level);
        for (size_t k = 0; k < c.slots.size(); ++k) {
            const ScriptBody* body = LookupLevelScript(c.table, c.slots[k]);
            ASSERT_NE(nullptr, body);
            EXPECT_STREQ(c.labels[k], body->label) << "slot " << c.slots[k];
        }
    }
    // Levels 6 and 7 share their ids slot for slot, as do the waypoint tables of 11 and 12;
    // no slot of any level is left out of its file.
    const std::pair<int, int> twins[] = {{6, 7}, {11, 12}};
    for (const auto& twin : twins) {
        // Read straight from the compiled tables, so no level has to be registered. The loops
        // below run to a's counts and use the same slot in b, which therefore needs at least as
        // many entries.
        const LevelScriptTables& a = kLevelScriptTables[twin.first];
        const LevelScriptTables& b = kLevelScriptTables[twin.second];
        // Only levels 6 and 7 share trigger ids; for 11 and 12 just the waypoint tables are
        // compared.
        if (twin.first == 6) {
            for (int slot = 0; slot < a.triggerCount; ++slot)
                EXPECT_STREQ(a.trigger[slot]->label, b.trigger[slot]->label) << slot;
        }
        for (int slot = 0; slot < a.waypointCount; ++slot)
            EXPECT_STREQ(a.waypoint[slot]->label, b.waypoint[slot]->label) << slot;
    }
    // Entry 0 stands for no level and is passed over. The absent flag is separate from the
    // unspecified one: level 13's waypoint slot 3 is unspecified and still has to pass here.
    for (int level = 1; level < kScriptLevels; ++level) {
        const LevelScriptTables& tables = kLevelScriptTables[level];
        for (int slot = 0; slot < tables.triggerCount; ++slot)
            EXPECT_EQ(0, tables.trigger[slot]->flags & SCRIPT_BODY_ABSENT) << level << " trigger " << slot;
        for (int slot = 0; slot < tables.waypointCount; ++slot)
            EXPECT_EQ(0, tables.waypoint[slot]->flags & SCRIPT_BODY_ABSENT) << level << " waypoint " << slot;
    }
}

// The three records of the level data that are known, compiled from their files.
TEST_F(LevelScripts, KnownRecordsAreCompiledExactly) {
    // Arguments are listed by their int member only; float and SELF values of the particle command
    // are checked after the loop.
    struct Expected {
        int level;
        ScriptTable table;
        int slot;
        const char* label;
        std::vector<std::pair<int, std::vector<int>>> commands;  // id and int args
    };
    const Expected records[] = {
        {17, SCRIPT_TABLE_TRIGGER, 0, "1000", {{SCRIPT_CMD_SetAmbientMusic, {71, 81, 2000, 5000}}}},
        {13, SCRIPT_TABLE_WAYPOINT, 127, "1919",
         {{SCRIPT_CMD_Disable, {797}}, {SCRIPT_CMD_Enable, {796}}, {SCRIPT_CMD_ActorSetState, {301, -1, 1}}}},
        {12, SCRIPT_TABLE_WAYPOINT, 12, "1045",
         {{SCRIPT_CMD_ExplicitStartParticles, {11, 0, 0, 0, 0, 0}}, {SCRIPT_CMD_ActorSetState, {280, 5000, 1}}}},
    };
    for (const Expected& e : records) {
        SCOPED_TRACE(e.label);
        Trigger::InitLevelScripts(e.level);
        Waypoint::InitLevelScripts(e.level);
        const ScriptBody* body = LookupLevelScript(e.table, e.slot);
        ASSERT_NE(nullptr, body);
        EXPECT_STREQ(e.label, body->label);
        // Must stop the test on a mismatch, because the loop runs to body->count and indexes
        // e.commands with it.
        ASSERT_EQ(static_cast<int>(e.commands.size()), body->count);
        for (int k = 0; k < body->count; ++k) {
            EXPECT_EQ(e.commands[k].first, body->commands[k].id);
            // An argument keeps its int, float and SELF parts in separate members. The particle
            // command's sixth argument reads 0 here although its float is 0.7, and its second
            // reads 0 although it is SELF.
            for (size_t a = 0; a < e.commands[k].second.size(); ++a)
                EXPECT_EQ(e.commands[k].second[a], body->commands[k].args[a].i) << "command " << k << " arg " << a;
        }
    }
    Waypoint::InitLevelScripts(12);
    const ScriptBody* particles = LookupLevelScript(SCRIPT_TABLE_WAYPOINT, 12);
    EXPECT_TRUE(particles->commands[0].args[1].self);
    EXPECT_EQ(0.7f, particles->commands[0].args[5].f);
    // The flag belongs to the whole body and has to be set when a single argument, here the second
    // of the first command, is SELF.
    EXPECT_NE(0, particles->flags & SCRIPT_BODY_USES_SELF);
}

// Guards against tables that were not regenerated after a script file changed. Line numbers are
// compared too, so even an added blank line above a command shows up as a difference.
TEST_F(LevelScripts, CompiledTablesEqualAFreshParseOfTheFiles) {
    const std::vector<std::string> files = RepositoryScriptFiles();
    // Without this an unreadable directory would leave the loop empty and the test would pass
    // having compared nothing.
    ASSERT_FALSE(files.empty());
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        ParsedScriptFile parsed;
        ScriptError error;
        ASSERT_TRUE(ParseScriptFile(path, ReadText(path), &parsed, &error)) << error.Format();
        // Level and table come out of the parsed file name, and together they pick the compiled
        // array to compare with.
        const LevelScriptTables& tables = kLevelScriptTables[parsed.level];
        const ScriptBody* const* compiled = parsed.table == SCRIPT_TABLE_TRIGGER ? tables.trigger : tables.waypoint;
        for (const ParsedScript& script : parsed.scripts) {
            // The slot can be used as an index because the parser refuses slots at or above the
            // level's count.
            const ScriptBody& body = *compiled[script.slot];
            EXPECT_EQ(script.label, body.label);
            EXPECT_EQ(script.flags, body.flags);
            ASSERT_EQ(script.commands.size(), static_cast<size_t>(body.count));
            for (int k = 0; k < body.count; ++k) {
                const ParsedCommand& command = script.commands[k];
                EXPECT_EQ(command.id, body.commands[k].id);
                EXPECT_EQ(command.line, body.commands[k].line);
                for (size_t a = 0; a < command.args.size(); ++a) {
                    EXPECT_EQ(command.args[a].i, body.commands[k].args[a].i);
                    // Compared exactly, so the literal in the generated source has to give back
                    // the very float the parser read.
                    EXPECT_EQ(command.args[a].f, body.commands[k].args[a].f);
                    EXPECT_EQ(command.args[a].self, body.commands[k].args[a].self);
                }
            }
        }
    }
}

// The kind of record each argument names, for the world builder and the checks.
TEST_F(LevelScripts, TheTableNamesTheRecordKindOfEveryArgument) {
    // One letter per argument, with '-' where no record is named, as for Delay. The string's
    // length therefore checks the arity as well: Explosion's "-a------" stands for eight
    // arguments.
    const struct {
        int id;
        const char* kinds;
    } rows[] = {
        {SCRIPT_CMD_Enable, "a"},           {SCRIPT_CMD_TriggerStartParticles, "p"},
        {SCRIPT_CMD_SetBulletGenerator, "g-a-"}, {SCRIPT_CMD_Freeze, "t"},
        {SCRIPT_CMD_UnfreezeWp, "w-"},      {SCRIPT_CMD_SetVisibleObject, "o"},
        {SCRIPT_CMD_SwitchMC, "v-"},        {SCRIPT_CMD_Explosion, "-a------"},
        {SCRIPT_CMD_SpawnUnits, "--w---"},  {SCRIPT_CMD_Delay, "-"},
        {SCRIPT_CMD_EnableMaxTargetableObject, "o---"},
    };
    for (const auto& row : rows) {
        std::string kinds;
        for (int a = 0; a < ScriptCommandArity(row.id); ++a) kinds += ScriptRecordKind(row.id, a);
        EXPECT_EQ(row.kinds, kinds) << kScriptCommandInfo[row.id].name;
    }
    // Matching is more than comparing letters: 'a' with 't' passes although they differ, while 'a'
    // with 'o' and 'w' with 'a' do not.
    EXPECT_TRUE(ScriptRecordKindServes('a', 't'));
    EXPECT_TRUE(ScriptRecordKindServes('p', 'p'));
    EXPECT_FALSE(ScriptRecordKindServes('p', 't'));
    EXPECT_FALSE(ScriptRecordKindServes('a', 'o'));
    EXPECT_FALSE(ScriptRecordKindServes('w', 'a'));
}

// ---- The parser and validator ----

TEST_F(LevelScripts, TheParserReadsEveryLiteralForm) {
    const std::string text =
        "# comment\n"
        "script 0 start noend\n"
        "  SetupFog(0xFF8040, -5, 100, 0, 2147483647)   # trailing comment\n"
        "StartAnimForSceneObj(3, 2, 1, -1.5e1)\n"
        "ShowMaxObject(4, false)\n"
        "SetSkyBoxFunction(2, .25)\n"
        "Delay(-1)\n"
        "Main::UpdateAchievementValue(10, -2147483648)\n"
        "script 4 later unspecified\n";
    ParsedScriptFile file;
    ScriptError error;
    // The directory part of the path is ignored when the level and table are read from the name.
    ASSERT_TRUE(ParseScriptFile("dir/level01_triggers.txt", text, &file, &error)) << error.Format();
    // Slots 0 and 4 are accepted with a gap between them. The parser does not ask for a complete
    // list; the generator does.
    ASSERT_EQ(2u, file.scripts.size());
    const ParsedScript& s = file.scripts[0];
    EXPECT_EQ(SCRIPT_BODY_NOEND, s.flags);
    ASSERT_EQ(6u, s.commands.size());
    EXPECT_EQ(0xFF8040, s.commands[0].args[0].i);
    EXPECT_EQ(-5, s.commands[0].args[1].i);
    EXPECT_EQ(3, s.commands[0].line);
    EXPECT_EQ(1, s.commands[1].args[2].i);
    EXPECT_EQ(-15.0f, s.commands[1].args[3].f);
    EXPECT_EQ(0, s.commands[2].args[1].i);
    // A float argument may be written as a whole number: the 2 in the text arrives as 2.0f.
    EXPECT_EQ(2.0f, s.commands[3].args[0].f);
    EXPECT_EQ(0.25f, s.commands[3].args[1].f);
    EXPECT_EQ(-1, s.commands[4].args[0].i);
    EXPECT_EQ(SCRIPT_CMD_UpdateAchievementValue, s.commands[5].id);
    // The lowest int needs care, since its digits without the sign, 2147483648, do not fit in an
    // int.
    EXPECT_EQ(INT32_MIN, s.commands[5].args[1].i);
    EXPECT_EQ(SCRIPT_BODY_UNSPECIFIED, file.scripts[1].flags);
    EXPECT_TRUE(file.scripts[1].commands.empty());
}

TEST_F(LevelScripts, TheParserRefusesBadScriptsWithFileAndLine) {
    // line counts from 1, and is 0 when the file name itself is refused, since no line of text is
    // to blame.
    struct Case {
        const char* name;
        const char* file;
        const char* text;
        int line;
        const char* message;  // part of the message
    };
    const Case cases[] = {
        {"unknown command", "level01_triggers.txt", "script 0 a\nEnable(1)\nExplode(1)\n", 3, "unknown command 'Explode'"},
        {"too few arguments", "level01_triggers.txt", "script 0 a\nEnable()\n", 2, "takes 1 arguments, not 0"},
        {"too many arguments", "level01_triggers.txt", "script 0 a\nDelay(1, 2)\n", 2, "takes 1 arguments, not 2"},
        {"float for an int", "level01_triggers.txt", "script 0 a\nEnable(1.5)\n", 2, "must be an entity index"},
        {"word for an int", "level01_triggers.txt", "script 0 a\nSetMessageWithFace(hello, 1, 2, 3, 4)\n", 2,
         "must be a text id"},
        {"int out of range", "level01_triggers.txt", "script 0 a\nDelay(2147483648)\n", 2, "must be an int"},
        {"hex wider than 32 bits", "level01_triggers.txt", "script 0 a\nDelay(0x100000000)\n", 2, "must be an int"},
        {"2 for a bool", "level01_triggers.txt", "script 0 a\nShowMaxObject(1, 2)\n", 2, "must be a bool"},
        {"word for a float", "level01_triggers.txt", "script 0 a\nSetSkyBoxFunction(1, fast)\n", 2, "must be a float"},
        {"SELF in a trigger script", "level01_triggers.txt", "script 0 a\nExplosion(1, SELF, 0, 0, 0, 1, 2, 3)\n", 2,
         "SELF is not allowed"},
        {"SELF at another argument", "level01_waypoints.txt", "script 0 a\nExplosion(SELF, 1, 0, 0, 0, 1, 2, 3)\n", 2,
         "SELF is not allowed"},
        {"SELF in another command", "level01_waypoints.txt", "script 0 a\nEnable(SELF)\n", 2, "SELF is not allowed"},
        {"achievement in a waypoint script", "level01_waypoints.txt",
         "script 0 a\nMain::UpdateAchievementValue(1, 2)\n", 2, "only in trigger scripts"},
        {"duplicate slot", "level01_triggers.txt", "script 0 a\nscript 1 b\nscript 0 c\n", 3, "duplicate script slot 0"},
        {"slot at the level's count", "level01_triggers.txt", "script 312 a\n", 1, "too many scripts"},
        {"a map has no waypoint scripts", "level14_waypoints.txt", "script 0 a\n", 1, "too many scripts"},
        {"content under unspecified", "level01_triggers.txt", "script 0 a unspecified\nDelay(1)\n", 2,
         "unspecified and takes no commands"},
        {"trigger slot argument at the count", "level01_triggers.txt", "script 0 a\nStartCinematic(312)\n", 2,
         "trigger-script slot 312"},
        {"waypoint slot argument at the count", "level01_triggers.txt", "script 0 a\nRunActorScript(5, 0, 112)\n", 2,
         "waypoint-script slot 112"},
        {"command before a script line", "level01_triggers.txt", "Enable(1)\n", 1, "before the first 'script'"},
        {"bad header", "level01_triggers.txt", "script x a\n", 1, "bad script slot"},
        {"bad option", "level01_triggers.txt", "script 0 a forever\n", 1, "bad script option"},
        {"not a call", "level01_triggers.txt", "script 0 a\nEnable 1\n", 2, "expected 'Name(arguments)'"},
        {"bad file name", "level00_triggers.txt", "", 0, "not a level script file name"},
        {"bad file table", "level01_others.txt", "", 0, "not a level script file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so that an error left by the previous one cannot satisfy the
        // checks.
        ParsedScriptFile file;
        ScriptError error;
        ASSERT_FALSE(ParseScriptFile(c.file, c.text, &file, &error));
        EXPECT_EQ(c.file, error.file);
        EXPECT_EQ(c.line, error.line);
        EXPECT_NE(std::string::npos, error.message.find(c.message)) << error.Format();
    }
}

// Each file parses on its own, because the rule spans both: RunActorScript names a waypoint slot
// in its third argument, and the script in that slot must not use SELF. Only ValidateLevelScripts
// sees the caller and the callee together.
TEST_F(LevelScripts, AnActorScriptMayNotUseSelf) {
    ParsedScriptFile triggers, waypoints;
    ScriptError error;
    ASSERT_TRUE(ParseScriptFile("level01_triggers.txt", "script 0 t\nRunActorScript(5, 0, 3)\n", &triggers, &error));
    ASSERT_TRUE(ParseScriptFile("level01_waypoints.txt",
                                "script 3 w\nNPCEnableFire(SELF, true)\nscript 4 v\nRunActorScript(5, -1, 3)\n",
                                &waypoints, &error));
    // Both files call slot 3, which uses SELF, yet the error names the trigger file, so its calls
    // are checked first.
    ASSERT_FALSE(ValidateLevelScripts(&triggers, &waypoints, &error));
    EXPECT_EQ("level01_triggers.txt", error.file);
    EXPECT_EQ(2, error.line);

    ASSERT_TRUE(ParseScriptFile("level01_triggers.txt", "script 0 t\nRunActorScript(5, 0, 4)\n", &triggers, &error));
    EXPECT_FALSE(ValidateLevelScripts(&triggers, &waypoints, &error)) << "the waypoint file's own call";
    EXPECT_EQ("level01_waypoints.txt", error.file);
    EXPECT_EQ(4, error.line);

    // Slot 3 now names entity 7 in place of SELF. Slot 4 is gone from this text while the trigger
    // still calls it, and validation is expected to accept that.
    ASSERT_TRUE(ParseScriptFile("level01_waypoints.txt", "script 3 w\nNPCEnableFire(7, true)\n", &waypoints, &error));
    EXPECT_TRUE(ValidateLevelScripts(&triggers, &waypoints, &error));
}

// The generator runs on a copy of the repository's files, with one of them changed.
class ScriptGenerator : public LevelScripts {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char dir[] = "/tmp/scriptgenXXXXXX";
        ASSERT_NE(nullptr, mkdtemp(dir));
        m_dir = dir;
        for (const std::string& path : RepositoryScriptFiles()) {
            const std::string name = path.substr(path.find_last_of('/') + 1);
            // The temporary stream closes at the end of the statement, so the copy is complete on
            // disk before the generator can read it.
            std::ofstream(m_dir + "/" + name, std::ios::binary) << ReadText(path);
            m_names.push_back(name);
        }
    }
    void TearDown() override {
        // The files have to go first, since rmdir removes only an empty directory. The output or
        // log may not exist, and the result of remove is ignored for that reason.
        for (const std::string& name : m_names) std::remove((m_dir + "/" + name).c_str());
        std::remove(Output().c_str());
        std::remove(Log().c_str());
        rmdir(m_dir.c_str());
        LevelScripts::TearDown();
    }
    std::string Output() const { return m_dir + "/out.cpp"; }
    std::string Log() const { return m_dir + "/log.txt"; }
    // Exit status of the generator over the copies (without `skip`).
    int Run(const std::string& skip = "") const {
        // The generator takes the output path first and then the script files. An empty skip
        // matches no name, so all copies are passed.
        std::string command = std::string(CORVANE_SCRIPTGEN) + " " + Output();
        for (const std::string& name : m_names) {
            if (name != skip) command += " " + m_dir + "/" + name;
        }
        command += " 2> " + Log();
        const int status = std::system(command.c_str());
        // system returns a wait status and not the exit code: on Linux an exit code of 1 comes
        // back as 256. A run that did not exit normally gives -1, which matches neither 0 nor 1 in
        // the tests.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string m_dir;
    std::vector<std::string> m_names;
};

TEST_F(ScriptGenerator, FailsOnABadFileNamingFileAndLine) {
    const std::string script = m_dir + "/level03_waypoints.txt";
    std::string text = ReadText(script);
    const std::string good = text;
    // Level 3's first waypoint script, whatever it holds, gets a bad second command.
    const size_t first = text.find("script 0 3000");
    // Replaces the whole header line with its line break, dropping any options after the label.
    // The script's old commands stay and follow the two new ones.
    text.replace(first, text.find('\n', first) + 1 - first, "script 0 3000\nDelay(10)\nActorSetState(1, 2)\n");
    std::ofstream(script, std::ios::binary) << text;
    const int line = [&] {
        int n = 1;
        // Counts the line breaks before the bad command, starting at 1, so the test holds wherever
        // the script stands in the file.
        for (size_t k = 0; k < text.find("ActorSetState(1, 2)"); ++k) n += text[k] == '\n';
        return n;
    }();
    EXPECT_EQ(1, Run());
    EXPECT_NE(std::string::npos,
              ReadText(Log()).find(script + ":" + std::to_string(line) + ": ActorSetState takes 3 arguments, not 2"))
        << ReadText(Log());
    // The directory is new for each test, so a file here could only come from the failed run.
    EXPECT_FALSE(std::ifstream(Output()).good()) << "nothing written";

    // 20 is the 19 characters of the call plus its line break. With them gone the file must
    // compile, which shows that this call alone caused the failure.
    text.replace(text.find("ActorSetState(1, 2)\n"), 20, "");
    std::ofstream(script, std::ios::binary) << text;
    EXPECT_EQ(0, Run()) << ReadText(Log());
    // Delay stood one line above the bad call, hence line - 1. The generated entry holds the
    // command id, then its source line, then the arguments.
    EXPECT_NE(std::string::npos, ReadText(Output()).find("SCRIPT_CMD_Delay, " + std::to_string(line - 1) + ", {{10,"));
    std::ofstream(script, std::ios::binary) << good;
}

TEST_F(ScriptGenerator, FailsOnAMissingFileOrSlot) {
    // Leaving a file off the command line must fail by name, so the generator has to know which
    // files a full set contains.
    EXPECT_EQ(1, Run("level09_triggers.txt"));
    EXPECT_NE(std::string::npos, ReadText(Log()).find("level09_triggers.txt: missing")) << ReadText(Log());
    EXPECT_FALSE(std::ifstream(Output()).good());

    const std::string script = m_dir + "/level15_triggers.txt";
    std::string text = ReadText(script);
    const size_t at = text.find("script 1 1001");
    // Needed before the edit, since replace would throw if the position were npos.
    ASSERT_NE(std::string::npos, at);
    // Six characters replace six, so the rest of the file keeps its place. The commands below now
    // fall to the script above, the text still parses, and only the check for a complete slot list
    // can fail.
    text.replace(at, 6, "# ript");  // the slot's line becomes a comment
    std::ofstream(script, std::ios::binary) << text;
    EXPECT_EQ(1, Run());
    EXPECT_NE(std::string::npos, ReadText(Log()).find(script + ": slot 1 is not listed")) << ReadText(Log());
}

}  // namespace
