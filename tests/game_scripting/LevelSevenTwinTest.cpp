// Level 7 against level 6, its twin: the scripts level 7 shares with level 6 end at their
// twins' times and fire every shared command at its twin's time (slot 197 has a timeline of
// its own); slot 94 is level 6's; the waypoint scripts differ only in slots 14, 16 and 35.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "ScriptChecks.h"
#include "game/scripting/ScriptParser.h"

namespace {

// Uses EXPECT because ASSERT returns without a value and so cannot stand in a function that
// returns one. After a failed parse the caller still gets the file, with whatever was read.
ParsedScriptFile Parse(const char* name) {
    std::ifstream in(std::string(CORVANE_LEVEL_SCRIPTS_DIR) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ParsedScriptFile file;
    ScriptError error;
    EXPECT_TRUE(ParseScriptFile(name, text.str(), &file, &error)) << error.Format();
    return file;
}

// Maps slot to script, leaving out the unspecified ones. The pointers lead into file.scripts, so
// the file must outlive the map and stay unchanged.
std::map<int, const ParsedScript*> Written(const ParsedScriptFile& file) {
    std::map<int, const ParsedScript*> out;
    for (const ParsedScript& s : file.scripts) {
        if ((s.flags & SCRIPT_BODY_UNSPECIFIED) == 0) out[s.slot] = &s;
    }
    return out;
}

// Compares the command and the int, float and SELF parts of its arguments. Line numbers are left
// out, because the two files may be laid out differently.
bool SameArgs(const ParsedCommand& a, const ParsedCommand& b) {
    if (a.id != b.id || a.args.size() != b.args.size()) return false;
    for (size_t k = 0; k < a.args.size(); ++k) {
        if (a.args[k].i != b.args[k].i || a.args[k].f != b.args[k].f || a.args[k].self != b.args[k].self) return false;
    }
    return true;
}

// The slots the two levels' third shares hold, the same in both.
const int kSharedSlots[] = {18,  20,  27,  28,  46,  48,  50,  63,  66,  68,  69,  80,  82,  92,  94,  95,  107, 124, 134,
                            135, 136, 139, 143, 150, 152, 155, 162, 170, 172, 175, 177, 183, 184, 185, 186, 197, 221, 228,
                            229, 230, 234, 241, 242, 244, 246, 247, 251, 253, 254, 256, 257, 258, 259, 260, 261, 262, 263,
                            264, 265, 266, 267, 268, 269, 270, 272, 273, 278, 281, 283, 285, 287, 288, 289};

TEST(LevelSevenTwin, SharedScriptsKeepTheirTwinsTimes) {
    ASSERT_EQ(73u, sizeof kSharedSlots / sizeof kSharedSlots[0]);
    const ParsedScriptFile six = Parse("level06_triggers.txt"), seven = Parse("level07_triggers.txt");
    const auto six_ = Written(six), seven_ = Written(seven);
    int compared = 0;
    for (int slot : kSharedSlots) {
        // Slot 197 follows its own timeline, and a slot that either level leaves unspecified has
        // no times to compare.
        if (slot == 197 || six_.count(slot) == 0 || seven_.count(slot) == 0) continue;
        SCOPED_TRACE("slot " + std::to_string(slot));
        const ParsedScript& a = *six_.at(slot);
        const ParsedScript& b = *seven_.at(slot);
        EXPECT_EQ(EndTime(a).Format(), EndTime(b).Format());
        // Shared commands, matched in order by command: the same fire time.
        const std::vector<FireTime> ta = FireTimes(a), tb = FireTimes(b);
        // j is the first level 7 command not yet matched and moves only on a match. If level 6 has
        // A, B, C and level 7 has A, C, then A takes 0, B runs to the end and is skipped with j
        // still 1, and C takes 1. Arguments play no part in the matching.
        size_t j = 0;
        for (size_t k = 0; k < a.commands.size(); ++k) {
            size_t m = j;
            while (m < b.commands.size() && b.commands[m].id != a.commands[k].id) ++m;
            if (m == b.commands.size()) continue;  // dropped in level 7
            EXPECT_EQ(ta[k].Format(), tb[m].Format()) << "level 6 command " << k + 1 << ", level 7 command " << m + 1;
            j = m + 1;
        }
        ++compared;
    }
    // Fails if every slot was skipped, when the loop would have checked nothing.
    EXPECT_GT(compared, 0);
    // Both counts are asserted first because at() throws on a slot that is not there.
    ASSERT_EQ(1u, six_.count(94));
    ASSERT_EQ(1u, seven_.count(94));
    const ParsedScript& a = *six_.at(94);
    const ParsedScript& b = *seven_.at(94);
    ASSERT_EQ(a.commands.size(), b.commands.size());
    for (size_t k = 0; k < a.commands.size(); ++k) EXPECT_TRUE(SameArgs(a.commands[k], b.commands[k])) << "slot 94, " << k;
}

TEST(LevelSevenTwin, WaypointScriptsDifferOnlyInSlots14_16And35) {
    const ParsedScriptFile six = Parse("level06_waypoints.txt"), seven = Parse("level07_waypoints.txt");
    ASSERT_EQ(six.scripts.size(), seven.scripts.size());
    for (size_t s = 0; s < six.scripts.size(); ++s) {
        const ParsedScript& a = six.scripts[s];
        const ParsedScript& b = seven.scripts[s];
        // Scripts are paired by position, so both files must list the same slots in the same
        // order.
        ASSERT_EQ(a.slot, b.slot);
        EXPECT_EQ(a.label, b.label);
        // Starting from the size comparison keeps the loop from reading past the end of the
        // shorter list.
        bool same = a.commands.size() == b.commands.size();
        for (size_t k = 0; same && k < a.commands.size(); ++k) same = SameArgs(a.commands[k], b.commands[k]);
        const bool renumbered = a.slot == 14 || a.slot == 16 || a.slot == 35;
        // Works both ways: slots 14, 16 and 35 must differ, and the others must be equal.
        EXPECT_EQ(!renumbered, same) << "slot " << a.slot;
        if (renumbered) {
            ASSERT_EQ(a.commands.size(), b.commands.size());
            // The three slots keep the same commands in the same order, so only their arguments
            // may differ.
            for (size_t k = 0; k < a.commands.size(); ++k) EXPECT_EQ(a.commands[k].id, b.commands[k].id);
        }
    }
}

}  // namespace
