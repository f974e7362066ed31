/*
 * Checks parsed level scripts against lines of expectation text and gathers the mismatches as
 * failures. CheckScripts feeds the lines one by one to a single Checker, which finds scripts by
 * level, table and slot and picks the comparison by the line's first word. Times come from
 * FireTimes, which walks a script's commands with a cursor, while expected commands go through
 * ParseScriptFile so that both sides of a comparison have the same form. Groups and open-cinematic
 * marks build up over all the texts, so a group must be named before its total, and Cinematics
 * runs after the last line.
 */
#include "ScriptChecks.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "game/scripting/ScriptCommandTable.h"

// A zero ms part is left out when animations follow: {0, 2} gives "+2 anim", {1500, 2} gives
// "1500+2 anim" and {0, 0} gives "0".
std::string FireTime::Format() const {
    if (anims == 0) return std::to_string(ms);
    return (ms != 0 ? std::to_string(ms) : std::string()) + "+" + std::to_string(anims) + " anim";
}

// FireTimes records the cursor before each command, so the position after the last one shows only
// if another command follows. A Delay(0) is added to a copy for that, and its recorded time is the
// script's end. A script without commands ends at 0.
FireTime EndTime(const ParsedScript& script) {
    ParsedScript longer = script;
    ParsedCommand last;
    last.id = SCRIPT_CMD_Delay;
    // FireTimes reads argument 0 of a Delay, so the added command must have one.
    last.args.resize(1);
    last.args[0].i = 0;
    longer.commands.push_back(last);
    return FireTimes(longer).back();
}

// Gives one entry per command, in order, taken before the command moves the cursor: Delay(1000),
// FadeIn(500), Enable(1) fire at 0, 1000 and 1500. A command that falls to the default case takes
// no time, so the next one fires at the same position.
std::vector<FireTime> FireTimes(const ParsedScript& script) {
    std::vector<FireTime> times;
    FireTime cursor;
    for (const ParsedCommand& c : script.commands) {
        times.push_back(cursor);
        // The index is not checked here, so a case may read only arguments its command is sure to
        // have. The value is widened before it is added to the 64-bit cursor.
        auto arg = [&](int k) { return static_cast<long long>(c.args[static_cast<size_t>(k)].i); };
        // A duration of zero or more counts as ms. A negative one means the length of the state's
        // animation, which is not known as a number and is counted instead. With the state
        // negative too, as in ActorSetState(-1, -1, true), the cursor stays where it is.
        auto state = [&](int stateArg, int msArg) {
            if (arg(msArg) >= 0) cursor.ms += arg(msArg);
            else if (arg(stateArg) >= 0) ++cursor.anims;
        };
        switch (c.id) {
        case SCRIPT_CMD_Delay:
        case SCRIPT_CMD_FadeIn:
        case SCRIPT_CMD_FadeOut:
        case SCRIPT_CMD_Aim:
        case SCRIPT_CMD_GetCover: cursor.ms += arg(0); break;
        case SCRIPT_CMD_FadeInOut: cursor.ms += arg(0) + arg(1) + arg(2); break;
        case SCRIPT_CMD_StopCinematic: cursor.ms += 100; break;
        case SCRIPT_CMD_HeroReceiveDamage: cursor.ms += arg(3); break;
        case SCRIPT_CMD_ShootMG: cursor.ms += arg(1); break;
        case SCRIPT_CMD_ActorSetState: state(0, 1); break;
        case SCRIPT_CMD_ActorSetStateWp: state(1, 2); break;
        case SCRIPT_CMD_ThrowGrenade: cursor.anims += 4; break;
        case SCRIPT_CMD_GetUp:
        case SCRIPT_CMD_Reload: ++cursor.anims; break;
        default: break;
        }
    }
    return times;
}

namespace {

// Names one script slot. The order by level, then table, then slot is what std::map and std::set
// need, and it is also the order in which Cinematics reports.
struct Key {
    int level;
    int table;
    int slot;
    bool operator<(const Key& o) const {
        return level != o.level ? level < o.level : table != o.table ? table < o.table : slot < o.slot;
    }
};

// Reads the time without its word: callers cut the text at the first space, so "1500+2 anim"
// arrives as "1500+2". The result is written only on success.
bool ParseTime(const std::string& text, FireTime* out) {
    // "1500", "1500+2 anim" or "+2 anim" (the word follows as its own token)
    FireTime t;
    const size_t plus = text.find('+');
    // Without a plus sign the position is npos, and substr then takes the whole text as ms.
    const std::string ms = text.substr(0, plus);
    char* end = nullptr;
    if (!ms.empty()) {
        t.ms = std::strtoll(ms.c_str(), &end, 10);
        if (*end != '\0') return false;
    }
    if (plus != std::string::npos) {
        // A bare "+" converts to 0 with nothing left over, so the test for a positive count is
        // what rejects it.
        t.anims = static_cast<int>(std::strtol(text.c_str() + plus + 1, &end, 10));
        if (*end != '\0' || t.anims <= 0) return false;
    }
    *out = t;
    return true;
}

// Floats are compared exactly, without a tolerance. That works because both commands come from
// parsed text, where the same number gives the same value.
bool SameCommand(const ParsedCommand& a, const ParsedCommand& b) {
    if (a.id != b.id || a.args.size() != b.args.size()) return false;
    for (size_t k = 0; k < a.args.size(); ++k) {
        if (a.args[k].i != b.args[k].i || a.args[k].f != b.args[k].f || a.args[k].self != b.args[k].self) return false;
    }
    return true;
}

// Holds the state that outlasts a single line: the script index, the groups and the open-cinematic
// marks. The index points into the parsed files, so their vector must outlive the Checker and stay
// unchanged.
class Checker {
public:
    // If two scripts share level, table and slot, the later one replaces the earlier in the index
    // and is the one checked.
    Checker(const std::vector<ParsedScriptFile>& files, const std::string& name) : m_name(name) {
        for (const ParsedScriptFile& file : files) {
            for (const ParsedScript& script : file.scripts)
                m_scripts[{file.level, file.table, script.slot}] = {&file, &script};
        }
    }

    // Takes one line with its comment already cut off and at least one word left. The line number
    // is stored first because Bad and Fail quote it.
    void Line(const std::string& text, int line) {
        m_line = line;
        std::istringstream in(text);
        std::string verb;
        in >> verb;
        if (verb == "group") {
            std::string group, t;
            int level = 0, slot = 0;
            // Table gives 0 for anything but T or W, which makes the negation catch an unknown
            // letter; the real table index is one less than its result.
            if (!(in >> group >> level >> t) || !Table(t)) return Bad();
            while (in >> slot) m_groups[group].push_back({level, Table(t) - 1, slot});
            return;
        }
        if (verb == "total") {
            std::string group, command;
            int n = 0;
            // A group comes into being with its first slot, so a total that precedes its group is
            // malformed.
            if (!(in >> group >> command >> n) || m_groups.count(group) == 0) return Bad();
            return Total(group, command, n);
        }
        int level = 0, slot = 0;
        std::string t;
        if (!(in >> level >> t >> slot) || !Table(t)) return Bad();
        const Key key{level, Table(t) - 1, slot};
        const auto found = m_scripts.find(key);
        // There is no script line to point at, so the failure is placed at the expectation itself.
        if (found == m_scripts.end()) return Fail(m_name + ":" + std::to_string(line), "no such script listed");
        const ParsedScriptFile& file = *found->second.first;
        const ParsedScript& script = *found->second.second;
        const std::string at = file.name + ":" + std::to_string(script.line);
        const bool unspecified = (script.flags & SCRIPT_BODY_UNSPECIFIED) != 0;
        if (verb == "count") {
            int n = 0;
            if (!(in >> n)) return Bad();
            // The number is read before this return, so a malformed line is reported even for an
            // unspecified script.
            if (unspecified) return;
            if (static_cast<int>(script.commands.size()) != n)
                Fail(at, "script " + std::to_string(slot) + " holds " + std::to_string(script.commands.size()) +
                             " commands, not " + std::to_string(n));
        } else if (verb == "has") {
            std::string rest;
            std::getline(in, rest);
            Has(file, script, key, Trimmed(rest), unspecified);
        } else if (verb == "label") {
            std::string label;
            if (!(in >> label)) return Bad();
            if (script.label != label) Fail(at, "label " + script.label + ", not " + label);
        } else if (verb == "end") {
            std::string rest;
            std::getline(in, rest);
            rest = Trimmed(rest);
            FireTime want;
            // The time ends at the first space, and only the word anim may follow it.
            if (!ParseTime(rest.substr(0, rest.find(' ')), &want)) return Bad();
            if (rest.find(' ') != std::string::npos && Trimmed(rest.substr(rest.find(' '))) != "anim") return Bad();
            const FireTime have = EndTime(script);
            if (!(have == want)) Fail(at, "script " + std::to_string(slot) + " ends at " + have.Format() + ", not " + want.Format());
        } else if (verb == "open-cinematic") {
            m_openCinematics.insert(key);
        } else if (verb == "row" || verb == "fire") {
            int k = 0;
            if (!(in >> k) || k < 1) return Bad();
            std::string rest;
            std::getline(in, rest);
            rest = Trimmed(rest);
            // A row number past the end is a finding about the script, not a malformed
            // expectation, and the check keeps the index below in range.
            if (k > static_cast<int>(script.commands.size()))
                return Fail(at, "script " + std::to_string(slot) + " has no command " + std::to_string(k));
            const ParsedCommand& command = script.commands[static_cast<size_t>(k - 1)];
            const std::string commandAt = file.name + ":" + std::to_string(command.line);
            if (verb == "row") {
                // The expected command is wrapped as a one-command script and parsed under a file
                // name built like the real ones, such as level09_triggers.txt for level 9 and the
                // trigger table.
                ParsedScriptFile one;
                ScriptError error;
                char fileName[32];
                std::snprintf(fileName, sizeof fileName, "level%02d_%s.txt", level,
                              key.table == SCRIPT_TABLE_TRIGGER ? "triggers" : "waypoints");
                if (!ParseScriptFile(fileName, "script 0 x\n" + rest + "\n", &one, &error)) return Bad();
                if (!SameCommand(one.scripts[0].commands[0], command)) Fail(commandAt, "command is not " + rest);
            } else {
                FireTime want;
                if (!ParseTime(rest.substr(0, rest.find(' ')), &want)) return Bad();
                if (rest.find(' ') != std::string::npos && Trimmed(rest.substr(rest.find(' '))) != "anim") return Bad();
                const FireTime have = FireTimes(script)[static_cast<size_t>(k - 1)];
                if (!(have == want)) Fail(commandAt, "fires at " + have.Format() + ", not " + want.Format());
            }
        } else {
            Bad();
        }
    }

    // Changes only the name used in messages; groups and marks from earlier texts stay.
    void Name(const std::string& name) { m_name = name; }

    void Cinematics() {
        for (const auto& entry : m_scripts) {
            if (m_openCinematics.count(entry.first) != 0) continue;
            const ParsedScriptFile& file = *entry.second.first;
            int open = -1;  // line of the last StartCinematic not yet stopped
            for (const ParsedCommand& c : entry.second.second->commands) {
                if (c.id == SCRIPT_CMD_StartCinematic) open = c.line;
                if (c.id == SCRIPT_CMD_StopCinematic) open = -1;
            }
            if (open >= 0) {
                // No expectation line asked for this check, and zero makes Fail leave out the
                // "expected by" part.
                m_line = 0;
                Fail(file.name + ":" + std::to_string(open), "StartCinematic is never stopped in its script");
            }
        }
    }

    std::vector<ScriptCheckFailure> failures;

private:
    static int Table(const std::string& t) { return t == "T" ? 1 : t == "W" ? 2 : 0; }  // table + 1
    // Blank text gives an empty string, since substr would throw on npos. The trailing carriage
    // return goes too, so lines ending in CRLF compare equal.
    static std::string Trimmed(const std::string& s) {
        const size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t\r");
        return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    }
    void Bad() { Fail(m_name + ":" + std::to_string(m_line), "malformed expectation"); }
    void Fail(const std::string& where, const std::string& message) {
        failures.push_back(
            {where, m_line > 0 ? message + " (expected by " + m_name + ":" + std::to_string(m_line) + ")" : message});
    }
    // "Name", "Name n" or "Name(a, *, c)": see the header.
    void Has(const ParsedScriptFile& file, const ParsedScript& script, const Key& key, const std::string& what,
             bool unspecified) {
        const std::string at = file.name + ":" + std::to_string(script.line);
        const std::string slot = "script " + std::to_string(key.slot);
        const size_t open = what.find('(');
        if (open == std::string::npos) {
            std::istringstream words(what);
            std::string name, times, extra;
            words >> name >> times >> extra;
            // Stays -1 when no count is given, which asks for at least one such command. A count
            // of 0 asks for none at all.
            int n = -1;
            if (!times.empty()) {
                char* end = nullptr;
                n = static_cast<int>(std::strtol(times.c_str(), &end, 10));
                if (*end != '\0' || n < 0) return Bad();
            }
            if (name.empty() || !extra.empty()) return Bad();
            int id = -1;
            // An unknown name leaves the id at -1 and is malformed, so a misspelt command cannot
            // pass as one that is merely absent.
            for (int c = 0; c < SCRIPT_CMD_COUNT; ++c) id = kScriptCommandInfo[c].name == name ? c : id;
            if (id < 0) return Bad();
            if (unspecified) return;
            int count = 0;
            for (const ParsedCommand& c : script.commands) count += c.id == id;
            if (n < 0 && count == 0) Fail(at, slot + " holds no " + name);
            if (n >= 0 && count != n)
                Fail(at, slot + " holds " + std::to_string(count) + " " + name + ", not " + std::to_string(n));
            return;
        }
        // The pattern: each * stands for 0 in the parse and is skipped in the comparison.
        std::vector<bool> any;
        std::string filled;
        size_t from = open + 1;
        filled = what.substr(0, from);
        const size_t close = what.rfind(')');
        if (close == std::string::npos || close < from) return Bad();
        // Rebuilds the argument list piece by piece: "AddObjective(5, *, 3)" becomes
        // "AddObjective(5, 0, 3)" with only the second entry of any set. The last piece ends at
        // the closing parenthesis, which moves from past close and ends the loop. An empty list
        // still makes one pass, adding only ")".
        while (from <= close) {
            size_t comma = what.find(',', from);
            if (comma == std::string::npos || comma > close) comma = close;
            const std::string arg = Trimmed(what.substr(from, comma - from));
            any.push_back(arg == "*");
            filled += (arg == "*" ? std::string("0") : arg) + (comma == close ? ")" : ", ");
            from = comma + 1;
        }
        ParsedScriptFile one;
        ScriptError error;
        char fileName[32];
        std::snprintf(fileName, sizeof fileName, "level%02d_%s.txt", key.level,
                      key.table == SCRIPT_TABLE_TRIGGER ? "triggers" : "waypoints");
        if (!ParseScriptFile(fileName, "script 0 x\n" + filled + "\n", &one, &error)) return Bad();
        if (unspecified) return;
        const ParsedCommand& want = one.scripts[0].commands[0];
        // One matching command is enough; the failure is reported only after all have been tried.
        for (const ParsedCommand& c : script.commands) {
            if (c.id != want.id || c.args.size() != want.args.size()) continue;
            bool same = true;
            for (size_t k = 0; k < c.args.size() && same; ++k) {
                same = (k < any.size() && any[k]) ||
                       (c.args[k].i == want.args[k].i && c.args[k].f == want.args[k].f && c.args[k].self == want.args[k].self);
            }
            if (same) return;
        }
        Fail(at, slot + " holds no " + what);
    }
    // Adds up the command over the group's slots, counting a slot twice if it was listed twice. A
    // slot without a script ends the check with a failure, and a wrong sum is placed at the
    // group's first script.
    void Total(const std::string& group, const std::string& command, int n) {
        int count = 0;
        std::string first;
        for (const Key& key : m_groups[group]) {
            const auto found = m_scripts.find(key);
            if (found == m_scripts.end()) {
                return Fail(m_name + ":" + std::to_string(m_line), "group " + group + " names slot " +
                                                                        std::to_string(key.slot) + ", not listed");
            }
            if (first.empty())
                first = found->second.first->name + ":" + std::to_string(found->second.second->line);
            for (const ParsedCommand& c : found->second.second->commands) count += kScriptCommandInfo[c.id].name == command;
        }
        if (count != n)
            Fail(first, "group " + group + " holds " + std::to_string(count) + " " + command + ", not " + std::to_string(n));
    }

    std::string m_name;
    // Zero while no expectation line is being checked.
    int m_line = 0;
    std::map<Key, std::pair<const ParsedScriptFile*, const ParsedScript*>> m_scripts;
    std::map<std::string, std::vector<Key>> m_groups;
    std::set<Key> m_openCinematics;
};

}  // namespace

std::vector<ScriptCheckFailure> CheckScripts(const std::vector<ParsedScriptFile>& files,
                                             const std::vector<Expectations>& expectations) {
    // The first name is only a starting value; each text sets its own before its lines are read.
    Checker checker(files, expectations.empty() ? std::string() : expectations[0].name);
    for (const Expectations& e : expectations) {
        checker.Name(e.name);
        std::istringstream in(e.text);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            // Blank and comment lines count too, so the numbers in messages match the file.
            ++number;
            const size_t hash = line.find('#');
            // The comment is cut before the blank test, so a line holding only a comment is
            // skipped.
            if (hash != std::string::npos) line.resize(hash);
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            checker.Line(line, number);
        }
    }
    checker.Cinematics();
    return checker.failures;
}
