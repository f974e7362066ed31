// The fuzz targets' dictionaries: the template ids the data kit writes and the entity
// factory reads, the parameter type codes of the level-entity format, the checkpoint
// chunk's markers, the script command names of the command table and the WAV chunk tags.
#include <string>
#include <vector>

#include "game/entities/KeldaFormat.h"
#include "game/scripting/ScriptCommandTable.h"
#include "game/sound/WavFormat.h"
#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/LevelPickupRecords.h"
#include "tools/datakit/SampleLevel.h"
#include "tools/datakit/SampleTank.h"
#include "tools/datakit/SampleVehicles.h"
#include "tools/datakit/ScriptRecords.h"
#include "game/entities/EntityTemplates.h"

namespace {

using namespace datakit::sample;

// Every template id of a level-entity record the data kit writes.
std::vector<int> LevelTemplates() {
    std::vector<int> ids = {TPL_PLAYER_SOLDIER, TPL_TRIGGER, TPL_GEOMETRY, TPL_BULLET_GENERATOR, TPL_STATIC_OBJECT,
                            TPL_LEVEL_SETTINGS, TPL_SOUND_TRIGGER, TPL_VISIBILITY_BOX, TPL_PARTICLE_EMITTER,
                            TPL_CHECKPOINT, TPL_REWARD, TPL_SHOW_HIDE, TPL_PLAYER_GLIDER, TPL_PLAYER_TANK,
                            TPL_PLAYER_JEEP, TPL_CONTROL_POINT, TPL_PLAYER_ALLIED, TPL_PLAYER_JAPANESE};
    for (int t = TPL_FIRST_WAYPOINT; t <= TPL_LAST_WAYPOINT; ++t) ids.push_back(t);
    return ids;
}

// A level-entity file: template ids (16-bit, as records and template tables hold them) and
// the parameter type codes.
std::vector<std::string> KeldaTokens() {
    std::vector<std::string> tokens;
    for (int t : LevelTemplates()) tokens.push_back(LittleEndian(t, 2));
    for (int code = 1; code <= 1 << 12; code <<= 1) {
        if (KeldaFormat::ParamSize(code) != 0) tokens.push_back(LittleEndian(code, 2));
    }
    return tokens;
}

}  // namespace

FUZZ_DICT(fuzz_kelda_file) { return KeldaTokens(); }
FUZZ_DICT(fuzz_level_registry) { return KeldaTokens(); }
FUZZ_DICT(fuzz_actor_tables) { return KeldaTokens(); }
FUZZ_DICT(fuzz_npc_states) { return KeldaTokens(); }

// A checkpoint chunk: the level id, the checkpoint ids with a meaning of their own (level
// start -1, finished -3) and the template ids of the entity slots, 32-bit each.
FUZZ_DICT(fuzz_checkpoint) {
    std::vector<std::string> tokens = {LittleEndian(kSampleLevel, 4), LittleEndian(-1, 4), LittleEndian(-3, 4)};
    for (int t : LevelTemplates()) tokens.push_back(LittleEndian(t, 4));
    return tokens;
}

// A level script file: the header keywords and every command name of the table.
FUZZ_DICT(fuzz_script_parser) {
    std::vector<std::string> tokens = {"script ", "noend", "unspecified", "SELF", "true", "false", "\n", "# "};
    for (ScriptCommandInfo const& c : kScriptCommandInfo) tokens.push_back(c.name);
    return tokens;
}

// A WAV file: the chunk tags and the two format tags.
FUZZ_DICT(fuzz_wav) {
    return {"RIFF", "WAVE", "fmt ", "fact", "data", LittleEndian(WavFormat::kTagPcm, 2),
            LittleEndian(WavFormat::kTagImaAdpcm, 2)};
}

// A ".gtx" record's format and type codes (16-bit), as the data kit's writer sets them.
FUZZ_DICT(fuzz_nvl_images) {
    std::vector<std::string> tokens;
    for (int code : {0x1907, 0x1908, 0x1401, 0x8363, 0x8033, 0x8B92, 0x8B97}) {
        tokens.push_back(LittleEndian(code, 2));
    }
    return tokens;
}

// The PNG signature and chunk names.
FUZZ_DICT(fuzz_nvl_png) {
    return {std::string("\x89PNG\r\n\x1a\n", 8), "IHDR", "PLTE", "tRNS", "IDAT", "IEND"};
}
