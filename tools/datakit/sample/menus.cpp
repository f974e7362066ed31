// The pictures of the level pages in the "sprites" archive: two per level slot (entries 15
// + 2 * slot and the one after, drawn behind the difficulty page and the new-game
// confirmation) and one per campaign (entries 52..55, behind the campaign pages). Each is a
// 480 x 320 landscape of tiles: sky, a horizon line and ground, coloured per level.
//
// The archive is shared with the interface sprites: entries already written by an earlier
// writer are kept, only the picture entries are (re)written.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/LibFormat.h"
#include "tools/datakit/ArchiveWriter.h"
#include "tools/datakit/GfxWriters.h"
#include "tools/datakit/SampleData.h"

namespace {

using datakit::Bytes;

const int kTile = 32;
const int kFirstLevelPicture = 15;
const int kLevelSlots = 18;
const int kFirstCampaignPicture = 52;
const int kCampaigns = 4;

uint32_t Shade(uint32_t rgb, int percent) {
    uint32_t r = ((rgb >> 16) & 255) * percent / 100, g = ((rgb >> 8) & 255) * percent / 100,
             b = (rgb & 255) * percent / 100;
    return 0xFF000000u | (r > 255 ? 255 : r) << 16 | (g > 255 ? 255 : g) << 8 | (b > 255 ? 255 : b);
}

// Tiles: 0 sky (soft vertical stripes), 1 horizon (hills), 2 ground, 3 ground with rocks.
Bytes Tile(int kind, int variant) {
    Bytes pixels(kTile * kTile);
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            int index = 0;
            switch (kind) {
            case 0: index = (y / 8 + variant) % 2; break;
            case 1: index = y > 12 + ((x * (3 + variant)) % 9) ? 2 : 1; break;
            case 2: index = 2 + ((x + y * 3) % 7 == 0); break;
            default: index = ((x - 16) * (x - 16) + (y - 20) * (y - 20) < 60) ? 4 : 2 + ((x + y) % 5 == 0); break;
            }
            pixels[y * kTile + x] = static_cast<uint8_t>(index);
        }
    }
    return pixels;
}

// sky and ground: RGB of the picture's two main colours.
Bytes Picture(uint32_t sky, uint32_t ground, int variant) {
    datakit::SpriteDef d;
    for (int kind = 0; kind < 4; ++kind) {
        d.modules.push_back({kind * kTile, 0, kTile, kTile});
        d.moduleIndices.push_back(Tile(kind, variant));
    }
    d.palettes = {{Shade(sky, 100), Shade(sky, 85), Shade(ground, 60), Shade(ground, 45), Shade(ground, 90)}};
    int columns = 480 / kTile, rows = 320 / kTile;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            int kind = row < 4 ? 0 : row == 4 ? 1 : ((column * 7 + row * 3 + variant) % 5 == 0 ? 3 : 2);
            d.fmodules.push_back({kind, column * kTile, row * kTile, 0});
        }
    }
    d.frames = {{columns * rows, 0}};
    return datakit::SpriteResource(d);
}

// The entries of an archive file as it stands, or none when it is missing or unreadable.
std::vector<Bytes> ReadArchive(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Bytes> entries;
    if (file.size() < static_cast<size_t>(LibFormat::kHeaderSize)) return entries;
    int count = file[0] | file[1] << 8;
    int64_t start = LibFormat::DataStart(count);
    if (count < 1 || start > static_cast<int64_t>(file.size())) return entries;
    auto offset = [&](int i) {
        size_t at = LibFormat::kHeaderSize + static_cast<size_t>(i) * LibFormat::kOffsetSize;
        return static_cast<uint32_t>(file[at] | file[at + 1] << 8 | file[at + 2] << 16 | static_cast<uint32_t>(file[at + 3]) << 24);
    };
    for (int i = 0; i + 1 < count; ++i) {
        uint64_t from = static_cast<uint64_t>(start) + offset(i), to = static_cast<uint64_t>(start) + offset(i + 1);
        if (from > to || to > file.size()) return std::vector<Bytes>();
        entries.emplace_back(file.begin() + static_cast<long>(from), file.begin() + static_cast<long>(to));
    }
    return entries;
}

}  // namespace

SAMPLE_DATA(menus) {
    std::string path = dir + "sprites.bin";
    std::vector<Bytes> entries = ReadArchive(path);
    if (entries.size() < static_cast<size_t>(kFirstCampaignPicture + kCampaigns)) {
        entries.resize(kFirstCampaignPicture + kCampaigns);
    }
    // One colour pair per level slot: sky, ground.
    static const uint32_t kColours[kLevelSlots][2] = {
        {0x7FA7D0, 0x6B7F3A}, {0x9FC4E0, 0xC2A46A}, {0xE0B080, 0xB08850}, {0x8090A0, 0x7A5A40},
        {0xA0A8B0, 0x5A4A3A}, {0x90B8D8, 0x50703A}, {0xB8D0E0, 0x4A6A4A}, {0xD0E0F0, 0xE8E8F0},
        {0x606878, 0x5A5A5A}, {0x88B0C8, 0x3A6A5A}, {0x20283A, 0x2A3A2A}, {0xA8A090, 0x8A7A6A},
        {0xC06040, 0x4A2A20}, {0x7090B0, 0x505A60}, {0xB0A080, 0x907050}, {0x8898A8, 0x606060},
        {0x9AB0C0, 0x706850}, {0xE8C890, 0xD0A860}};
    for (int slot = 0; slot < kLevelSlots; ++slot) {
        for (int variant = 0; variant < 2; ++variant) {
            entries[kFirstLevelPicture + 2 * slot + variant] =
                Picture(kColours[slot][0], kColours[slot][1], variant);
        }
    }
    for (int campaign = 0; campaign < kCampaigns; ++campaign) {
        int slot = 1 + 3 * campaign;  // a level of the campaign gives its colours
        entries[kFirstCampaignPicture + campaign] = Picture(kColours[slot][1], kColours[slot][0], 1);
    }
    return datakit::WriteFile(path, datakit::Archive(entries));
}
