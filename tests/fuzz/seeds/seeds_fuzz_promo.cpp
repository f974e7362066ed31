// Seeds of the catalogue's package, picture, sprite and text-file targets, from the data
// kit and the sample catalogue.
#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/formats/CatalogueWriters.h"
#include "tools/datakit/formats/PngWriter.h"
#include "tools/datakit/content/SampleCatalogue.h"

namespace {
// A record small enough to mutate quickly, yet with every picture slot kind in use. Splash holds 3
// x 5 = 15 pixels and the first screenshot 4 x 2 = 8. The other two screenshots carry no bytes,
// only the names already used by icon and splash.
datakit::CatalogueGameRecord SmallRecord() {
    datakit::CatalogueGameRecord r;
    r.splash = {"splash", datakit::PngRgb(3, 5, std::vector<uint32_t>(15, 0x204060))};
    r.icon = {"icon", datakit::PngRgba(2, 2, {0xFF0000FF, 0x00FF0080, 0x0000FF00, 0xFFFFFFFF})};
    r.name = "Deep Reef";
    r.shortName = "Reef";
    r.description = "Dive.";
    r.screenshots[0] = {"s0", datakit::PngRgb(4, 2, std::vector<uint32_t>(8, 1))};
    r.screenshots[1] = {"icon", {}};
    r.screenshots[2] = {"splash", {}};
    return r;
}

// Takes the rows as they will stand in the picture, so the caller packs the pixels and pads each
// row to a whole byte. Palette and transparency are left for the caller to set.
datakit::PngPicture Picture(int w, int h, int colour, int depth, datakit::Bytes rows) {
    datakit::PngPicture p;
    p.width = w;
    p.height = h;
    p.colour = colour;
    p.depth = depth;
    p.rows = std::move(rows);
    return p;
}
}

FUZZ_SEEDS(fuzz_promo_packs) {
    datakit::CatalogueGameRecord const small = SmallRecord();
    // One record goes in under three names, so entries differ in name and name length but not in
    // content.
    WriteSeed(dir, "pack", datakit::CatalogueTexturesPack({{"FUZZ_EN_US.VTR", small}, {"FUZZ_EN.VTR", small},
                                                            {"ABCDEFGHIJK.VTR", small}}));
    WriteSeed(dir, "package", datakit::CatalogueGameFile(small));
    // Index 3 needs a sample catalogue of at least four games.
    auto const& game = datakit::SampleCatalogueGames()[3];
    WriteSeed(dir, "sample_record", datakit::CatalogueGameFile(datakit::SampleCatalogueRecord(game, 0)));
    // The count of 1000 goes with a single entry and eight bytes of data, so the count cannot be
    // trusted to bound the entries.
    WriteSeed(dir, "bad_count", datakit::CatalogueTexturesPackRaw(1000, {{"FUZZ_EN.VTR", 23}}, datakit::Bytes(8, 0)));
}

FUZZ_SEEDS(fuzz_promo_png) {
    // Three 4-bit pixels fill 12 bits, so each row is padded to two bytes: 0x01 0x20 is 0, 1, 2
    // and 0x10 0x00 is 1, 0, 0. The largest index is 2, the last of the three colours.
    datakit::PngPicture palette = Picture(3, 2, datakit::kPngPalette, 4, {0x01, 0x20, 0x10, 0x00});
    palette.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    palette.transparency = {0, 128};
    WriteSeed(dir, "palette_trns", datakit::PngFile(palette));
    // Five 2-bit pixels need 10 bits, hence two bytes: 0x1B holds 0, 1, 2, 3 and the top bits of
    // 0x40 hold 1.
    WriteSeed(dir, "grey2", datakit::PngFile(Picture(5, 1, datakit::kPngGrey, 2, {0x1B, 0x40})));
    // PNG stores 16-bit samples high byte first, so the two rows are 0x0102 and 0x0304.
    WriteSeed(dir, "grey16", datakit::PngFile(Picture(1, 2, datakit::kPngGrey, 16, {1, 2, 3, 4})));
    WriteSeed(dir, "grey_alpha", datakit::PngFile(Picture(1, 1, datakit::kPngGreyAlpha, 8, {9, 200})));
    WriteSeed(dir, "rgb", datakit::PngRgb(3, 2, std::vector<uint32_t>(6, 0x336699)));
    datakit::Bytes records = datakit::PictureRecord(datakit::PngRgba(2, 2, std::vector<uint32_t>(4, 0x11223344)));
    datakit::Bytes const ref = datakit::PictureReference(0);
    records.insert(records.end(), ref.begin(), ref.end());
    WriteSeed(dir, "records", records);
    datakit::Bytes png;
    // Here the picture handed back through the argument is wanted and the returned sprite is
    // dropped; the sprite target does the opposite.
    datakit::SampleCatalogueHudSprite(png);
    WriteSeed(dir, "sample_hud", png);
}

FUZZ_SEEDS(fuzz_promo_sprite) {
    datakit::BSprite s;
    s.modules = {{0, 0, 8, 8}, {8, 0, 8, 8}};
    // The frames below split these four entries into runs of 2, 1 and 1. The last entry has index
    // 2, which is past the two modules but within the three frames.
    s.fmodules = {{0, 1, 2, 0}, {1, -3, 4, 3}, {0, 5, 5, 0x10}, {2, 0, 0, 0x10}};
    s.frames = {{2, 0}, {1, 2}, {1, 3}};
    s.aframes = {{0, 1, 0, 0, 0}, {1, 3, 2, 2, 1}, {2, 1, 0, 0, 0}};
    s.animations = {{3, 0}, {1, 2}};
    WriteSeed(dir, "nested", datakit::BSpriteFile(s));
    datakit::Bytes png;
    WriteSeed(dir, "sample_hud", datakit::BSpriteFile(datakit::SampleCatalogueHudSprite(png)));
    datakit::BSprite font;
    // One fmodule for each module, all in a single frame, so the 149 in the frame must equal the
    // loop bound. The first module value cycles through 0, 8, up to 56, so k = 9 gives 8.
    for (int k = 0; k < 149; ++k) {
        font.modules.push_back({static_cast<uint16_t>(k % 8 * 8), 0, 6, 12});
        font.fmodules.push_back({k, 0, 0, 0});
    }
    font.frames = {{149, 0}};
    WriteSeed(dir, "font", datakit::BSpriteFile(font));
}

FUZZ_SEEDS(fuzz_promo_utf16) {
    auto const& game = datakit::SampleCatalogueGames()[0];
    WriteSeed(dir, "japanese", datakit::Utf16TextFile(game.description[1]));
    WriteSeed(dir, "german", datakit::Utf16TextFile(game.description[2]));
    WriteSeed(dir, "lines", datakit::Utf16TextFile("Try the first\nthree races\n\nfor free."));
    std::u16string const map = datakit::SampleCatalogueJapaneseMap();
    // The byte order mark for little-endian UTF-16, so the loop writes the low byte of each unit
    // first: 0x3042 becomes 0x42 0x30.
    datakit::Bytes file = {0xFF, 0xFE};
    for (char16_t u : map) {
        file.push_back(static_cast<uint8_t>(u));
        file.push_back(static_cast<uint8_t>(u >> 8));
    }
    WriteSeed(dir, "sample_map", file);
    // Little-endian text with no byte order mark in front.
    WriteSeed(dir, "unmarked", datakit::Bytes{'a', 0, 'b', 0});
}
