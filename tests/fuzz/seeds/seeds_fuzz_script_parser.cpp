/*
 * Walks the level script directory and copies each file whose name ScriptFileKind accepts,
 * unchanged, into a seed under its own name.
 */
#include <dirent.h>

#include <fstream>
#include <sstream>

#include "game/scripting/ScriptParser.h"
#include "tests/fuzz/seeds/SeedRegistry.h"

// Seeds: the repository's level script files, each behind the byte that names its level
// and table.
FUZZ_SEEDS(fuzz_script_parser) {
    DIR* scripts = opendir(CORVANE_LEVEL_SCRIPTS_DIR);
    // Without the directory the target simply gets no seeds from here.
    if (scripts == nullptr) return;
    while (dirent* entry = readdir(scripts)) {
        const std::string name = entry->d_name;
        int level = 0;
        ScriptTable table = SCRIPT_TABLE_TRIGGER;
        if (!ScriptFileKind(name, &level, &table)) continue;
        std::ifstream in(std::string(CORVANE_LEVEL_SCRIPTS_DIR) + "/" + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string body = text.str();
        datakit::Bytes seed;
        // The level goes in counted from zero, with the top bit marking a waypoint table: level 3
        // gives 0x02, or 0x82 for waypoints. Levels above 128 would run into that bit.
        seed.push_back(static_cast<uint8_t>((level - 1) | (table == SCRIPT_TABLE_WAYPOINT ? 0x80 : 0)));
        seed.insert(seed.end(), body.begin(), body.end());
        WriteSeed(dir, name.c_str(), seed);
    }
    closedir(scripts);
}
