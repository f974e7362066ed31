// The level script reader on arbitrary text: the first byte picks the level and table (the
// file name), the rest is the file. Parsing and the cross-file check must refuse what they
// cannot read without reading past the text, and every accepted command must fit the table.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/scripting/ScriptCommandTable.h"
#include "game/scripting/ScriptParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int level = 1 + (data[0] & 0x7F) % 18;
    const bool waypoints = (data[0] & 0x80) != 0;
    char name[32];
    std::snprintf(name, sizeof name, "level%02d_%s.txt", level, waypoints ? "waypoints" : "triggers");
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    ParsedScriptFile file;
    ScriptError error;
    if (!ParseScriptFile(name, text, &file, &error)) {
        if (error.message.empty()) std::abort();
        return 0;
    }
    for (const ParsedScript& script : file.scripts) {
        for (const ParsedCommand& command : script.commands) {
            if (command.id < 0 || command.id >= SCRIPT_CMD_COUNT) std::abort();
            if (static_cast<int>(command.args.size()) != ScriptCommandArity(command.id)) std::abort();
        }
    }
    ValidateLevelScripts(waypoints ? nullptr : &file, waypoints ? &file : nullptr, &error);
    return 0;
}
