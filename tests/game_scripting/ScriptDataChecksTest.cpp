// The level script files against what the level data is known to hold
// (data/level_scripts.expect, and the per-slot lists in data/level_slots.expect), and proof
// that the checks catch the usual slips.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ScriptChecks.h"
#include "game/scripting/ScriptCommandTable.h"
#include "game/scripting/ScriptParser.h"
#include "tools/datakit/formats/TextTable.h"

namespace {

// Beside this test, found from the script folder the build names.
const std::string kData = std::string(CORVANE_LEVEL_SCRIPTS_DIR) + "/../../../tests/game_scripting/data/";
// Must stay below kData, as constants in one source file are initialised from top to bottom. The
// order matters as well: a group named in the first text can be used by the second.
const std::string kExpectations[] = {kData + "level_scripts.expect", kData + "level_slots.expect"};

// Binary mode keeps the bytes as stored, carriage returns included. A file that cannot be opened
// gives an empty string and no error, so callers have to test for that.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Keeps the text in memory beside its path, so a test can change a copy without touching the file
// on disk.
struct SourceFile {
    std::string path, text;
};

// Gives the .txt files in whatever order readdir returns them. A folder that cannot be opened
// gives an empty list, which the tests using it have to turn into a failure.
std::vector<SourceFile> RepositoryFiles() {
    std::vector<SourceFile> files;
    if (DIR* dir = opendir(CORVANE_LEVEL_SCRIPTS_DIR)) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            // The length test comes first because size() - 4 would wrap round for a shorter name.
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0) {
                const std::string path = std::string(CORVANE_LEVEL_SCRIPTS_DIR) + "/" + name;
                files.push_back({path, ReadText(path)});
            }
        }
        closedir(dir);
    }
    return files;
}

// Parses the sources as they are in memory and runs both expectation texts over them. A parse
// error fails the test but does not stop it, so the remaining files are still checked.
std::vector<ScriptCheckFailure> Check(const std::vector<SourceFile>& sources) {
    // Sized once and left alone, since CheckScripts keeps pointers into it while it runs.
    std::vector<ParsedScriptFile> parsed(sources.size());
    for (size_t k = 0; k < sources.size(); ++k) {
        ScriptError error;
        EXPECT_TRUE(ParseScriptFile(sources[k].path, sources[k].text, &parsed[k], &error)) << error.Format();
    }
    std::vector<Expectations> expectations;
    for (const std::string& name : kExpectations) {
        expectations.push_back({name, ReadText(name)});
        // A missing file reads as empty and would ask for nothing, so without this test its loss
        // would look like success.
        EXPECT_FALSE(expectations.back().text.empty()) << name;
    }
    return CheckScripts(parsed, expectations);
}

// The 1-based line of the first occurrence of `needle` at or after the line `after` starts.
int LineOf(const std::string& text, const std::string& needle, const std::string& after = "") {
    const size_t from = after.empty() ? 0 : text.find(after);
    const size_t at = text.find(needle, from == std::string::npos ? 0 : from);
    if (at == std::string::npos) return -1;
    int line = 1;
    for (size_t k = 0; k < at; ++k) line += text[k] == '\n';
    return line;
}

TEST(ScriptDataChecks, TheRepositoryFilesHoldWhatIsKnown) {
    const std::vector<SourceFile> files = RepositoryFiles();
    // With no files the loop over failures would say nothing about the scripts themselves.
    ASSERT_FALSE(files.empty());
    for (const ScriptCheckFailure& f : Check(files)) ADD_FAILURE() << f.Format();
}

// Each slip is made on a copy of one file; the check names that file and the line at fault.
TEST(ScriptDataChecks, EachSlipFailsNamingFileAndLine) {
    // The line to be named is not always the one changed. A removed row has no line left, so the
    // script's header is named, and turning Delay(20000) into Delay(20100) shows at the
    // MissionFailed(1425, true) whose time it moves.
    struct Slip {
        const char* what;
        const char* file;
        const char* after;    // the script's header
        const char* from;     // text replaced (its first occurrence after the header)
        const char* to;
        const char* lineOf;   // the line the failure must name (found in the changed text)
    } slips[] = {
        {"a dropped row", "level09_triggers.txt", "script 84 9010", "Delay(1000)\n", "", "script 84 9010"},
        {"a removed duplicate", "level13_triggers.txt", "script 211 2250", "ActorSetStateWp(1009, 21, 0, false)\n",
         "", "script 211 2250"},
        {"a flipped bool", "level11_triggers.txt", "script 148 7511", "MissionFailed(1429, false)",
         "MissionFailed(1429, true)", "MissionFailed(1429, true)"},
        {"a shifted Delay", "level03_triggers.txt", "script 183 1309", "Delay(20000)", "Delay(20100)",
         "MissionFailed(1425, true)"},
        {"an unstopped cinematic", "level01_triggers.txt", "script 203 1955", "StopCinematic()\n", "",
         "StartCinematic(-1)"},
        // Rows of another level put in slots whose lists say otherwise.
        {"a stand-in for one movement state", "level01_waypoints.txt", "script 0 1000",
         "script 0 1000 unspecified\n", "script 0 1000\nDelay(3000)\n", "script 0 1000"},
        {"a stand-in for a state sequence", "level02_waypoints.txt", "script 0 2000",
         "ActorSetState(29, 2000, 1)\nActorSetState(0, 2000, 1)\nActorSetState(29, 2000, 1)\n", "Delay(3000)\n",
         "script 0 2000"},
        {"a stand-in for a dialogue step", "level02_triggers.txt", "script 216 3000",
         "script 216 3000 unspecified\n", "script 216 3000\nRemoveObjective(1)\n", "script 216 3000"},
        // Values the levels' message and objective tables give a slot.
        {"a dialogue line with the next line's voice", "level04_triggers.txt", "script 122 2101",
         "SetMessageWithFace(811, 4500, 8, 8, 964)", "SetMessageWithFace(811, 4500, 8, 8, 965)", "script 122 2101"},
        {"an objective on the next waypoint", "level11_triggers.txt", "script 1 1000",
         "AddObjective(1555, 0, -1, 200, 5, 0)", "AddObjective(1556, 0, -1, 200, 5, 0)", "script 1 1000"},
    };
    for (const Slip& slip : slips) {
        SCOPED_TRACE(slip.what);
        // Read afresh for each slip, so that one change does not carry over into the next.
        std::vector<SourceFile> files = RepositoryFiles();
        std::string path;
        for (SourceFile& f : files) {
            // Compares the end of the path with the file name; the length test keeps the
            // subtraction from wrapping round.
            if (f.path.size() < std::strlen(slip.file) ||
                f.path.compare(f.path.size() - std::strlen(slip.file), std::string::npos, slip.file) != 0)
                continue;
            // The search for the text starts at the script's header, because the same row may
            // stand in earlier scripts. If either is no longer found, the test stops here instead
            // of checking an unchanged file.
            const size_t header = f.text.find(slip.after);
            ASSERT_NE(std::string::npos, header);
            const size_t at = f.text.find(slip.from, header);
            ASSERT_NE(std::string::npos, at);
            f.text.replace(at, std::strlen(slip.from), slip.to);
            // Worked out after the replacement, as a removed row moves the lines below it up by
            // one.
            path = f.path + ":" + std::to_string(LineOf(f.text, slip.lineOf, slip.after));
        }
        // Still empty if no file has the slip's name.
        ASSERT_FALSE(path.empty());
        const std::vector<ScriptCheckFailure> failures = Check(files);
        ASSERT_FALSE(failures.empty());
        bool named = false;
        // One slip may break several expectations, so it is enough that one failure names the
        // place.
        for (const ScriptCheckFailure& f : failures) named = named || f.where == path;
        EXPECT_TRUE(named) << "expected a failure at " << path << "; first: " << failures[0].Format();
    }
}

// Every text a script shows (a message, an upper message, a failure) is in all seven
// language tables of the sample data, so no screen shows the missing-text marker.
TEST(ScriptDataChecks, EveryShownTextIsInEveryLanguage) {
    const std::string dir = std::string(CORVANE_LEVEL_SCRIPTS_DIR) + "/../../../tools/datakit/sample/texts/";
    std::map<int, std::string> tables[7];
    for (int language = 0; language < 7; ++language) {
        std::string error;
        // Stops at a table that cannot be read; going on would report each shown text as missing
        // from it.
        ASSERT_TRUE(datakit::ReadTextTable(dir + datakit::kTextTableTags[language] + ".txt", tables[language], error))
            << error;
    }
    int shown = 0;
    for (const SourceFile& source : RepositoryFiles()) {
        ParsedScriptFile file;
        ScriptError error;
        ASSERT_TRUE(ParseScriptFile(source.path, source.text, &file, &error)) << error.Format();
        for (const ParsedScript& script : file.scripts) {
            for (const ParsedCommand& c : script.commands) {
                if (c.id != SCRIPT_CMD_SetMessageWithFace && c.id != SCRIPT_CMD_SetUpperMessage &&
                    c.id != SCRIPT_CMD_MissionFailed)
                    continue;
                // In all three commands the text id is the first argument.
                const int text = c.args[0].i;
                if (text < 0) continue;  // no text
                ++shown;
                for (int language = 0; language < 7; ++language) {
                    EXPECT_EQ(1u, tables[language].count(text))
                        << source.path << ":" << c.line << ": text " << text << " is not in the "
                        << datakit::kTextTableTags[language] << " table";
                }
            }
        }
    }
    // Guards against a run that passes because no text was looked at.
    EXPECT_GT(shown, 0);
}

// Each expected time is the cursor before its command. The steps are 250 from the damage's fourth
// argument, 1000, 500, 100 for StopCinematic, one animation, nothing for the state -1, and 10 + 20
// + 30 = 60. The closing Enable takes no time itself; it is there to show the cursor after
// FadeInOut.
TEST(ScriptDataChecks, FireTimesFollowTheCursorRules) {
    ParsedScriptFile file;
    ScriptError error;
    ASSERT_TRUE(ParseScriptFile("level01_waypoints.txt",
                                "script 0 a\n"
                                "HeroReceiveDamage(1, 2, 19, 250, 0.0)\n"
                                "Delay(1000)\n"
                                "FadeIn(500)\n"
                                "StopCinematic()\n"
                                "ActorSetState(4, -1, true)\n"
                                "ActorSetState(-1, -1, true)\n"
                                "FadeInOut(10, 20, 30)\n"
                                "Enable(1)\n",
                                &file, &error))
        << error.Format();
    std::vector<std::string> times;
    for (const FireTime& t : FireTimes(file.scripts[0])) times.push_back(t.Format());
    EXPECT_EQ((std::vector<std::string>{"0", "250", "1250", "1750", "1850", "1850+1 anim", "1850+1 anim",
                                        "1910+1 anim"}),
              times);
}

}  // namespace
