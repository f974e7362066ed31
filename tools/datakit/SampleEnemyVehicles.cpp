/*
 * Derives the enemy jeep from data made for others: its definition starts as the sample jeep's,
 * its state table as a copy of the rows passed in, and its textures are computed texel by texel.
 * The definition and the table meet only through kEnemyJeepStateTable, so both must keep using
 * that index.
 */
#include "tools/datakit/SampleEnemyVehicles.h"

#include <array>
#include <stdexcept>
#include <string>

#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/GfxWriters.h"
#include "tools/datakit/SampleActors.h"
#include "tools/datakit/SampleLevel.h"
#include "tools/datakit/SampleTank.h"
#include "tools/datakit/SampleVehicles.h"
#include "tools/datakit/formats/ScriptRecords.h"
#include "tools/datakit/levels/Level01.h"
#include "game/entities/EntityTemplates.h"

namespace datakit {
namespace sample {

namespace {

const int kDeathState = 19;

// A 16 x 16 RGB565 texture of the given colour per texel.
template <typename Pixel>
Bytes Texture16(Pixel pixel) {
    const int size = 16;
    ByteWriter w;
    for (int y = 0; y < size; ++y) {
        // Texels are appended row by row with x running fastest, each as its own 1 x 1 block with
        // alpha 255.
        for (int x = 0; x < size; ++x) {
            std::array<int, 3> c = pixel(x, y);
            w.Raw(SolidPixels(1, 1, TEXFMT_RGBA8888, static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]),
                              static_cast<uint8_t>(c[2]), 255));
        }
    }
    return TextureStream(size, size, TEXFMT_RGBA8888, w.bytes());
}

}  // namespace

void AddEnemyVehicleTextures(std::vector<std::pair<int, Bytes>>& textures) {
    // Olive drab with darker panels; the wreck burnt black and rust.
    auto faction = [](int x, int y) {
        // Checkerboard of 8-texel squares: at (8, 0) panel is 12, giving (84, 92, 54).
        const int panel = ((x / 8 + y / 8) % 2) * 12;
        return std::array<int, 3>{{96 - panel, 104 - panel, 60 - panel / 2}};
    };
    auto wreck = [](int x, int y) {
        // Zero remainders fall where x and y are equal modulo 5, so rust runs in diagonal lines
        // coloured (80, 51, 24).
        const int rust = (x * 7 + y * 13) % 5 == 0 ? 50 : 0;
        return std::array<int, 3>{{30 + rust, 26 + rust / 2, 24}};
    };
    // Entries are appended with no check for ids already present, so a second call would duplicate
    // them.
    textures.push_back({kJeepFactionTexture, Texture16(faction)});
    textures.push_back({kJeepWreckTexture, Texture16(wreck)});
    textures.push_back({kEnemyJeepFactionTexture, Texture16(faction)});
    textures.push_back({kEnemyJeepWreckTexture, Texture16(wreck)});
}

void SetSampleEnemyJeepDefinition(ActorDefinition& d) {
    // Copied before the jeep setup runs, since that works on the same object.
    const std::vector<int32_t> weapons = d.weapons;
    SetSampleJeepDefinition(d);
    d.weapons = weapons;  // the player jeep's gun has no row for this definition
    d.stateTable = kEnemyJeepStateTable;
}

void AddSampleEnemyJeepStateTable(std::vector<Bytes>& entries, std::vector<StateRecord> states) {
    // Row 19 is indexed below, so at least 20 states are needed; checking first leaves entries
    // unchanged on a throw.
    if (entries.size() <= static_cast<size_t>(sampleactors::kStandInTable) ||
        static_cast<int>(states.size()) <= kDeathState) {
        throw std::logic_error("the enemy jeep's table needs the stand-in table and its death state");
    }
    for (StateRecord& s : states) s.anims = {kJeepStillAnim};
    states[kDeathState].sounds = {kVehicleWreckSound};
    PutVehicleStateTable(entries, kEnemyJeepStateTable, states);
}

}  // namespace sample
}  // namespace datakit
