// scriptgen OUT.cpp FILE...: reads the level script files, validates every one of them
// against the command table, and writes the constant script bodies and per-level tables
// that the game registers. Any error prints "file:line: message" and fails (exit 1)
// before OUT.cpp is written. Every level's files must be given, each listing every slot of
// its table.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/scripting/ScriptCommandTable.h"
#include "game/scripting/ScriptParser.h"

namespace {

std::string FloatLiteral(float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%af", static_cast<double>(value));  // exact
    return buffer;
}

std::string BodyName(int level, ScriptTable table, int slot) {
    return "kL" + std::to_string(level) + (table == SCRIPT_TABLE_TRIGGER ? "T" : "W") + std::to_string(slot);
}

void WriteBody(std::ostringstream& out, const ParsedScriptFile& file, const ParsedScript& script) {
    const std::string name = BodyName(file.level, file.table, script.slot);
    if (!script.commands.empty()) {
        out << "const ScriptCommand " << name << "_commands[] = {\n";
        for (const ParsedCommand& command : script.commands) {
            out << "    {SCRIPT_CMD_" << (command.id == SCRIPT_CMD_UpdateAchievementValue
                                              ? std::string("UpdateAchievementValue")
                                              : std::string(kScriptCommandInfo[command.id].name))
                << ", " << command.line << ", {";
            for (const ScriptArg& arg : command.args) {
                out << "{" << arg.i << ", " << FloatLiteral(arg.f) << ", " << (arg.self ? "true" : "false") << "}, ";
            }
            out << "}},\n";
        }
        out << "};\n";
    }
    out << "const ScriptBody " << name << " = {" << (script.commands.empty() ? "nullptr" : name + "_commands")
        << ", " << script.commands.size() << ", " << script.flags << ", " << script.slot << ", \"" << script.label
        << "\"};\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: scriptgen OUT.cpp [SCRIPT_FILE...]\n");
        return 2;
    }
    const ParsedScriptFile* files[kScriptLevels][2] = {};
    std::vector<ParsedScriptFile> parsed(static_cast<size_t>(argc - 2));
    for (int k = 2; k < argc; ++k) {
        std::ifstream in(argv[k], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot be read\n", argv[k]);
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        ParsedScriptFile& file = parsed[static_cast<size_t>(k - 2)];
        ScriptError error;
        if (!ParseScriptFile(argv[k], text.str(), &file, &error)) {
            std::fprintf(stderr, "%s\n", error.Format().c_str());
            return 1;
        }
        if (files[file.level][file.table] != nullptr) {
            std::fprintf(stderr, "%s: a second file for level %d\n", argv[k], file.level);
            return 1;
        }
        files[file.level][file.table] = &file;
    }
    for (int level = 1; level < kScriptLevels; ++level) {
        const int counts[2] = {kLevelTriggerScriptCount[level], kLevelWaypointScriptCount[level]};
        for (int table = 0; table < 2; ++table) {
            if (counts[table] == 0) continue;
            if (files[level][table] == nullptr) {
                std::fprintf(stderr, "level%02d_%s.txt: missing (level %d registers %d %s scripts)\n", level,
                             table == 0 ? "triggers" : "waypoints", level, counts[table],
                             table == 0 ? "trigger" : "waypoint");
                return 1;
            }
            ScriptError error;
            if (!CheckEverySlotListed(*files[level][table], &error)) {
                std::fprintf(stderr, "%s\n", error.Format().c_str());
                return 1;
            }
        }
        ScriptError error;
        if (!ValidateLevelScripts(files[level][0], files[level][1], &error)) {
            std::fprintf(stderr, "%s\n", error.Format().c_str());
            return 1;
        }
    }

    std::ostringstream out;
    out << "// Written by scriptgen from game/levels/scripts/; do not edit.\n"
        << "#include \"game/scripting/ScriptCommandTable.h\"\n"
        << "#include \"game/scripting/ScriptData.h\"\n\n"
        << "const ScriptBody kEmptyScriptBody = {nullptr, 0, SCRIPT_BODY_ABSENT, -1, \"\"};\n\n"
        << "namespace {\n";
    for (int level = 1; level < kScriptLevels; ++level) {
        for (int table = 0; table < 2; ++table) {
            const int count = table == 0 ? kLevelTriggerScriptCount[level] : kLevelWaypointScriptCount[level];
            if (count == 0) continue;
            std::vector<std::string> entries(static_cast<size_t>(count), "&kEmptyScriptBody");
            if (const ParsedScriptFile* file = files[level][table]) {
                for (const ParsedScript& script : file->scripts) {
                    WriteBody(out, *file, script);
                    entries[static_cast<size_t>(script.slot)] = "&" + BodyName(level, file->table, script.slot);
                }
            }
            out << "const ScriptBody* const kL" << level << (table == 0 ? "Triggers" : "Waypoints") << "["
                << count << "] = {\n";
            for (const std::string& entry : entries) out << "    " << entry << ",\n";
            out << "};\n\n";
        }
    }
    out << "}  // namespace\n\nconst LevelScriptTables kLevelScriptTables[kScriptLevels] = {\n    {nullptr, 0, nullptr, 0},\n";
    for (int level = 1; level < kScriptLevels; ++level) {
        const std::string l = std::to_string(level);
        out << "    {kL" << l << "Triggers, " << kLevelTriggerScriptCount[level] << ", "
            << (kLevelWaypointScriptCount[level] > 0 ? "kL" + l + "Waypoints" : std::string("nullptr")) << ", "
            << kLevelWaypointScriptCount[level] << "},\n";
    }
    out << "};\n";

    const std::string text = out.str();
    std::ofstream output(argv[1], std::ios::binary | std::ios::trunc);
    output << text;
    if (!output.flush()) {
        std::fprintf(stderr, "%s: cannot be written\n", argv[1]);
        return 1;
    }
    return 0;
}
