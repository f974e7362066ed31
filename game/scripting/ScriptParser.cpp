/*
 * Turns the text of a level script file into a ParsedScriptFile and stops at the first error.
 * ParseScriptFile takes the level and table from the file name, then feeds each line, without its
 * comment, to one FileParser: a 'script' line opens a body, and the command lines after it join
 * that body. The two checks at the end work on parsed results: CheckEverySlotListed looks for gaps
 * in one file, and ValidateLevelScripts compares the trigger and waypoint scripts of a level.
 */
#include "game/scripting/ScriptParser.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "game/scripting/ScriptCommandTable.h"

std::string ScriptError::Format() const {
    if (line > 0) return file + ":" + std::to_string(line) + ": " + message;
    return file + ": " + message;
}

namespace {

// The carriage return counts as a space, so lines ending in CR LF parse like plain ones after
// Trim.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool IsIdentChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

std::string Trim(const std::string& s) {
    size_t begin = 0, end = s.size();
    while (begin < end && IsSpace(s[begin])) ++begin;
    while (end > begin && IsSpace(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}

std::vector<std::string> SplitWords(const std::string& s) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsSpace(s[i])) ++i;
        size_t start = i;
        while (i < s.size() && !IsSpace(s[i])) ++i;
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

// A whole-token signed 32-bit integer: decimal, or 0x hex up to 32 bits (taken as its bits).
bool ParseInt(const std::string& s, int32_t* out) {
    if (s.empty()) return false;
    size_t i = 0;
    bool negative = false;
    if (s[i] == '-' || s[i] == '+') negative = s[i++] == '-';
    if (i >= s.size()) return false;
    uint64_t value = 0;
    if (s.size() - i > 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        i += 2;
        if (s.size() - i > 8) return false;
        for (; i < s.size(); ++i) {
            char c = s[i];
            int digit = (c >= '0' && c <= '9') ? c - '0'
                      : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                      : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
            if (digit < 0) return false;
            value = value * 16 + static_cast<uint64_t>(digit);
        }
        // Hex gives the bit pattern itself, so a minus has no place: 0xFFFFFFFF is already -1.
        if (negative) return false;
        *out = static_cast<int32_t>(static_cast<uint32_t>(value));
        return true;
    }
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        value = value * 10 + static_cast<uint64_t>(s[i] - '0');
        // Stopping inside the loop keeps value from overflowing on long digit strings. The bound
        // is one above the largest int32_t because -2147483648 is legal; the test after the loop
        // refuses 2147483648 without the minus.
        if (value > 0x80000000ull) return false;
    }
    if (!negative && value > 0x7FFFFFFFull) return false;
    *out = negative ? static_cast<int32_t>(-static_cast<int64_t>(value)) : static_cast<int32_t>(value);
    return true;
}

// A finite float literal: digits with an optional sign, point and exponent, or an int.
bool ParseFloat(const std::string& s, float* out) {
    int32_t asInt = 0;
    // Integers go first, so hex works here too: 0x10 becomes 16.0. A whole number beyond 32 bits,
    // such as 3000000000, falls through to strtof.
    if (ParseInt(s, &asInt)) {
        *out = static_cast<float>(asInt);
        return true;
    }
    bool digits = false;
    // strtof alone would also take inf, nan, hex floats and leading spaces; this filter turns them
    // away.
    for (char c : s) {
        if (c >= '0' && c <= '9') digits = true;
        else if (c != '-' && c != '+' && c != '.' && c != 'e' && c != 'E') return false;
    }
    if (!digits) return false;
    errno = 0;
    char* end = nullptr;
    float value = std::strtof(s.c_str(), &end);
    // The end test refuses text that strtof reads only in part, such as 1.5-2, and the ERANGE test
    // a value too large for a float, such as 1e99.
    if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(value)) return false;
    *out = value;
    return true;
}

const char* KindName(char kind) {
    switch (kind) {
    case 'f': return "a float";
    case 'b': return "a bool";
    case 'e': return "an entity index";
    case 'w': return "a waypoint index";
    case 'o': return "a scene-object index";
    case 't': return "a text id";
    case 's': return "a sound id";
    case 'T': return "a trigger-script slot";
    case 'W': return "a waypoint-script slot";
    default: return "an int";
    }
}

// The state of one file's parse. Results go straight into the caller's ParsedScriptFile, whose
// level and table must be set before Header or Command runs, as they pick the slot limits. Neither
// pointer is owned, and error may be null.
class FileParser {
public:
    FileParser(ParsedScriptFile* out, ScriptError* error) : m_out(out), m_error(error) {}

    // Always returns false, so a caller can record the error and give up in one return statement.
    bool Fail(int line, const std::string& message) {
        if (m_error != nullptr) {
            m_error->file = m_out->name;
            m_error->line = line;
            m_error->message = message;
        }
        return false;
    }

    // Opens the script that the following commands join. The slot limit depends on level and
    // table: level 15 has 3 trigger scripts, so slots 0 to 2 pass; level 14 has no waypoint
    // scripts, so every slot fails.
    bool Header(const std::vector<std::string>& words, int line) {
        if (words.size() < 3) return Fail(line, "expected 'script <slot> <label> [noend] [unspecified]'");
        int32_t slot = 0;
        if (!ParseInt(words[1], &slot) || slot < 0) return Fail(line, "bad script slot '" + words[1] + "'");
        const int count = m_out->table == SCRIPT_TABLE_TRIGGER ? kLevelTriggerScriptCount[m_out->level]
                                                               : kLevelWaypointScriptCount[m_out->level];
        if (slot >= count)
            return Fail(line, "too many scripts: slot " + std::to_string(slot) + " is at or over the level's " +
                                  std::to_string(count));
        if (!m_slots.insert(slot).second) return Fail(line, "duplicate script slot " + std::to_string(slot));
        for (char c : words[2]) {
            if (!IsIdentChar(c) && c != '-' && c != '.') return Fail(line, "bad script label '" + words[2] + "'");
        }
        ParsedScript script;
        script.slot = slot;
        script.line = line;
        script.label = words[2];
        for (size_t k = 3; k < words.size(); ++k) {
            int flag = words[k] == "noend" ? SCRIPT_BODY_NOEND : words[k] == "unspecified" ? SCRIPT_BODY_UNSPECIFIED : 0;
            // Zero means an unknown word; a bit already set means the same option twice.
            if (flag == 0 || (script.flags & flag) != 0) return Fail(line, "bad script option '" + words[k] + "'");
            script.flags |= flag;
        }
        m_out->scripts.push_back(script);
        return true;
    }

    // Fills one literal by the kind letter of the command table; at most one of i and f is
    // written, the other stays zero. Indexes of entities, waypoints and scene objects are checked
    // only for being integers, script slots also against the level's counts.
    bool Argument(const ScriptCommandInfo& info, int index, const std::string& text, int line, ScriptArg* arg,
                  bool* usesSelf) {
        const char kind = info.kinds[index];
        const std::string where = std::string(info.name) + " argument " + std::to_string(index + 1);
        *arg = ScriptArg{0, 0.0f, false};
        if (text == "SELF") {
            // SELF stands for the entity that runs the body, so it is taken only in waypoint
            // files, and only at the one position the command table names for it.
            if (info.selfArg != index || m_out->table != SCRIPT_TABLE_WAYPOINT)
                return Fail(line, "SELF is not allowed as " + where);
            arg->self = true;
            *usesSelf = true;
            return true;
        }
        if (kind == 'f') {
            if (!ParseFloat(text, &arg->f)) return Fail(line, where + " must be a float, not '" + text + "'");
            return true;
        }
        if (kind == 'b') {
            if (text == "true" || text == "1") arg->i = 1;
            else if (text == "false" || text == "0") arg->i = 0;
            else return Fail(line, where + " must be a bool, not '" + text + "'");
            return true;
        }
        if (!ParseInt(text, &arg->i)) return Fail(line, where + " must be " + KindName(kind) + ", not '" + text + "'");
        // Only the upper end is tested, here and for waypoint slots, so the "none" argument -1
        // passes.
        if (kind == 'T' && arg->i >= kLevelTriggerScriptCount[m_out->level])
            return Fail(line, where + ": trigger-script slot " + text + " is at or over the level's " +
                                  std::to_string(kLevelTriggerScriptCount[m_out->level]));
        if (kind == 'W' && arg->i >= kLevelWaypointScriptCount[m_out->level])
            return Fail(line, where + ": waypoint-script slot " + text + " is at or over the level's " +
                                  std::to_string(kLevelWaypointScriptCount[m_out->level]));
        return true;
    }

    // Adds one command to the last script opened. It is pushed only after its arguments have all
    // passed, so a failed line leaves no half-built command behind.
    bool Command(const std::string& text, int line) {
        if (m_out->scripts.empty()) return Fail(line, "command before the first 'script' line");
        ParsedScript& script = m_out->scripts.back();
        if ((script.flags & SCRIPT_BODY_UNSPECIFIED) != 0)
            return Fail(line, "script " + std::to_string(script.slot) + " is unspecified and takes no commands");
        const size_t open = text.find('(');
        if (open == std::string::npos || text.back() != ')') return Fail(line, "expected 'Name(arguments)'");
        const std::string name = Trim(text.substr(0, open));
        const int id = FindScriptCommand(name.data(), name.size());
        if (id < 0) return Fail(line, "unknown command '" + name + "'");
        const ScriptCommandInfo& info = kScriptCommandInfo[id];
        if (info.triggerOnly && m_out->table != SCRIPT_TABLE_TRIGGER)
            return Fail(line, name + " is allowed only in trigger scripts");
        // The first '(' lies before the final ')', so the length cannot go below zero: for Name(1,
        // 2) open is 4, the size 10 and inner 4 characters long.
        const std::string inner = text.substr(open + 1, text.size() - open - 2);
        std::vector<std::string> args;
        // Without this test Name() would give one empty argument instead of none. An empty piece
        // after a comma does count, so Name(1,) has two arguments.
        if (!Trim(inner).empty()) {
            size_t start = 0;
            while (true) {
                size_t comma = inner.find(',', start);
                args.push_back(Trim(inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        }
        const int arity = ScriptCommandArity(id);
        if (static_cast<int>(args.size()) != arity)
            return Fail(line, name + " takes " + std::to_string(arity) + " arguments, not " + std::to_string(args.size()));
        ParsedCommand command;
        command.id = id;
        command.line = line;
        bool usesSelf = false;
        for (int k = 0; k < arity; ++k) {
            ScriptArg arg;
            if (!Argument(info, k, args[k], line, &arg, &usesSelf)) return false;
            command.args.push_back(arg);
        }
        if (usesSelf) script.flags |= SCRIPT_BODY_USES_SELF;
        script.commands.push_back(command);
        return true;
    }

private:
    ParsedScriptFile* m_out;
    ScriptError* m_error;
    std::set<int> m_slots;
};

}  // namespace

// Writes level and table only when the whole name fits: level07_triggers.txt gives 7 and the
// trigger table. The length test comes first because reading characters 5 and 6 and the substring
// from 7 rely on it.
bool ScriptFileKind(const std::string& fileName, int* level, ScriptTable* table) {
    const size_t slash = fileName.find_last_of('/');
    const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    if (base.size() < 8 || base.compare(0, 5, "level") != 0) return false;
    const char d0 = base[5], d1 = base[6];
    if (d0 < '0' || d0 > '9' || d1 < '0' || d1 > '9') return false;
    const int number = (d0 - '0') * 10 + (d1 - '0');
    if (number < 1 || number >= kScriptLevels) return false;
    const std::string rest = base.substr(7);
    if (rest == "_triggers.txt") *table = SCRIPT_TABLE_TRIGGER;
    else if (rest == "_waypoints.txt") *table = SCRIPT_TABLE_WAYPOINT;
    else return false;
    *level = number;
    return true;
}

// Clears out first; on false it may hold the scripts before the failing line. Empty text succeeds
// with no scripts, as gaps are left to CheckEverySlotListed.
bool ParseScriptFile(const std::string& fileName, const std::string& text, ParsedScriptFile* out,
                     ScriptError* error) {
    *out = ParsedScriptFile();
    out->name = fileName;
    FileParser parser(out, error);
    if (!ScriptFileKind(fileName, &out->level, &out->table))
        return parser.Fail(0, "not a level script file name (levelNN_triggers.txt or levelNN_waypoints.txt, NN 01..18)");
    int line = 0;
    size_t pos = 0;
    // With <= the text after the last newline is read as a line too, even when empty. When no
    // newline is left, pos becomes size + 1 and the loop ends.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string content = text.substr(pos, end - pos);
        pos = end + 1;
        ++line;
        // Tested before the comment is cut off, so a NUL inside a comment fails too.
        if (content.find('\0') != std::string::npos) return parser.Fail(line, "NUL byte in the file");
        const size_t hash = content.find('#');
        if (hash != std::string::npos) content.resize(hash);
        content = Trim(content);
        if (content.empty()) continue;
        const std::vector<std::string> words = SplitWords(content);
        const bool ok = words[0] == "script" ? parser.Header(words, line) : parser.Command(content, line);
        if (!ok) return false;
    }
    return true;
}

// Reports the lowest slot without a 'script' line. Slots index the listed vector directly, which
// relies on Header having kept them below count, so pass only a file that parsed successfully.
bool CheckEverySlotListed(const ParsedScriptFile& file, ScriptError* error) {
    const int count = file.table == SCRIPT_TABLE_TRIGGER ? kLevelTriggerScriptCount[file.level]
                                                         : kLevelWaypointScriptCount[file.level];
    std::vector<bool> listed(static_cast<size_t>(count), false);
    for (const ParsedScript& script : file.scripts) listed[static_cast<size_t>(script.slot)] = true;
    for (int slot = 0; slot < count; ++slot) {
        if (listed[static_cast<size_t>(slot)]) continue;
        if (error != nullptr) {
            error->file = file.name;
            error->line = 0;
            error->message = "slot " + std::to_string(slot) + " is not listed (every slot 0 to " +
                             std::to_string(count - 1) + " needs a 'script' line)";
        }
        return false;
    }
    return true;
}

// Finds RunActorScript commands that name a body using SELF. Slots are matched by number alone, so
// both files must be of the same level. Either may be null, but without waypoints nothing is
// reported.
bool ValidateLevelScripts(const ParsedScriptFile* triggers, const ParsedScriptFile* waypoints,
                          ScriptError* error) {
    std::set<int> selfBodies;
    if (waypoints != nullptr) {
        for (const ParsedScript& script : waypoints->scripts) {
            if ((script.flags & SCRIPT_BODY_USES_SELF) != 0) selfBodies.insert(script.slot);
        }
    }
    for (const ParsedScriptFile* file : {triggers, waypoints}) {
        if (file == nullptr) continue;
        for (const ParsedScript& script : file->scripts) {
            for (const ParsedCommand& command : script.commands) {
                if (command.id != SCRIPT_CMD_RunActorScript) continue;
                // The third argument is the waypoint slot. If waypoint script 5 uses SELF, a
                // RunActorScript with 5 here fails, while -1 matches no slot and passes.
                const int body = command.args[2].i;
                if (selfBodies.count(body) == 0) continue;
                if (error != nullptr) {
                    error->file = file->name;
                    error->line = command.line;
                    error->message = "RunActorScript names waypoint script " + std::to_string(body) +
                                     ", which uses SELF: an actor script runs without an entity";
                }
                return false;
            }
        }
    }
    return true;
}
