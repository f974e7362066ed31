// Seeds of the image-record targets: ".gtx" records of every format, indexed pictures,
// software image records, and PNG files of every colour type.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/formats/CatalogueArt.h"
#include "tools/datakit/formats/NuveloWriters.h"
#include "tools/datakit/formats/TextTable.h"
#include "tools/datakit/formats/PngWriter.h"
#include "tools/datakit/formats/RgbImageWriter.h"

namespace {

// The bytes step by 37 and wrap modulo 256: 0, 37, 74 and so on, with byte 7 being 259 - 256 = 3.
// As 37 is odd, no value repeats within 256 bytes, so swapped or misplaced pixels show up.
datakit::Bytes Ramp(size_t n) {
    datakit::Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 37);
    return b;
}

}  // namespace

FUZZ_SEEDS(fuzz_nvl_images) {
    // GL_RGBA/GL_UNSIGNED_BYTE, GL_RGB/GL_UNSIGNED_SHORT_5_6_5, GL_RGBA/GL_UNSIGNED_SHORT_4_4_4_4.
    WriteSeed(dir, "gtx_rgba8888", datakit::GtxTexture(0x1908, 0x1401, 4, 3, Ramp(48)));
    // Both 16-bit formats need 4 x 3 x 2 = 24 bytes, half of what the 8888 picture takes.
    WriteSeed(dir, "gtx_rgb565", datakit::GtxTexture(0x1907, 0x8363, 4, 3, Ramp(24)));
    WriteSeed(dir, "gtx_rgba4444", datakit::GtxTexture(0x1908, 0x8033, 4, 3, Ramp(24)));
    std::vector<uint16_t> palette(256);
    // Multiplying by 257 puts the index in both bytes, so entry 0x12 becomes 0x1212 and entry 255
    // becomes 0xFFFF, which still fits 16 bits.
    for (int i = 0; i < 256; ++i) palette[i] = static_cast<uint16_t>(i * 257);
    // Takes the place of 0x0101. Ramp(12) never yields the value 1, so of the pictures below only
    // the palette4 one points at this entry.
    palette[1] = 0xF81F;
    WriteSeed(dir, "gtx_palette8", datakit::GtxPalette8(4, 3, palette, Ramp(12)));
    // The table is cut to 16 entries, as a 4-bit index reaches no further; the indices are passed
    // one to a byte and stay below 16.
    WriteSeed(dir, "gtx_palette4", datakit::GtxPalette4(4, 3, std::vector<uint16_t>(palette.begin(), palette.begin() + 16),
                                                        datakit::Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    WriteSeed(dir, "indexed", datakit::IndexedPicture(4, 3, palette, Ramp(12)));
    // The pixel bytes must match depth and size: 3 x 2 at 16 bits is 12, 2 x 2 at 32 bits is 16,
    // and 5 x 1 at 8 bits is 5.
    WriteSeed(dir, "rgb_image_16", datakit::RgbImageStream(16, 0, 3, 2, 0, Ramp(12)));
    WriteSeed(dir, "rgb_image_keyed_32", datakit::RgbImageStream(32, 2, 2, 2, 0xFF00FF, Ramp(16)));
    WriteSeed(dir, "rgb_image_8", datakit::RgbImageStream(8, 0, 5, 1, 0, Ramp(5)));
}

FUZZ_SEEDS(fuzz_nvl_png) {
    WriteSeed(dir, "rgba", datakit::PngRgba(3, 2, {0xFF0000FF, 0x00FF0080, 0x0000FF00, 0x11223344, 0x55667788, 0x99AABBCC}));
    // The vector holds 65 x 10 = 650 pixels, so a change of size needs a change of count.
    WriteSeed(dir, "rgb", datakit::PngRgb(65, 10, std::vector<uint32_t>(650, 0x336699)));
    datakit::PngPicture grey;
    grey.width = 4;
    grey.height = 2;
    grey.colour = datakit::kPngGrey;
    grey.rows = Ramp(8);
    WriteSeed(dir, "grey", datakit::PngFile(grey));
    datakit::PngPicture greyAlpha = grey;
    greyAlpha.colour = datakit::kPngGreyAlpha;
    // Grey with alpha takes two bytes a pixel, so the 4 x 2 size copied from the grey picture now
    // needs 16 bytes.
    greyAlpha.rows = Ramp(16);
    WriteSeed(dir, "grey_alpha", datakit::PngFile(greyAlpha));
    datakit::PngPicture paletted;
    paletted.width = 4;
    paletted.height = 2;
    paletted.colour = datakit::kPngPalette;
    paletted.depth = 4;
    // Two pixels share a byte, high half first: 0x01 0x23 is the row 0, 1, 2, 3 and 0x32 0x10 is
    // the row 3, 2, 1, 0.
    paletted.rows = {0x01, 0x23, 0x32, 0x10};
    paletted.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    // Alpha is given for the first two of the four colours; PNG treats the entries left out as
    // opaque.
    paletted.transparency = {255, 128};
    WriteSeed(dir, "palette4", datakit::PngFile(paletted));
}

// Sprites of both versions and every flag combination the reader knows.
FUZZ_SEEDS(fuzz_nvl_sprite) {
    datakit::NvlSpriteTables tables;
    tables.modules = {{0, 0, 16, 8}, {16, 0, 300, 300}, {0, 8, 0, 4}};
    tables.fmodules = {{0, 2, 3, 0}, {1, -4, 5, 3}, {2, 0, 0, 4}};
    datakit::NvlSpriteFrame a, b;
    a.count = 2;
    a.rect[2] = 16;
    a.rect[3] = 8;
    a.collision[0] = -1;
    // Frame a takes two fmodules and b starts at index 2, so the two frames cover the three
    // entries. Adding an fmodule means moving these numbers too.
    b.first = 2;
    b.count = 1;
    tables.frames = {a, b};
    tables.aframes = {{0, 2, 1, 1, 0}, {1, 3, -2, 0, 1}};
    tables.anims = {{0, 2}, {1, 1}};
    // 0x10, 0x20 and 0x400 appear all together and in pairs, then 0x1000 and 0x2000 are added to
    // the full set, singly and together.
    uint32_t const flagSets[] = {0x430, 0x10 | 0x400, 0x20 | 0x400, 0x30, 0x1430, 0x2430, 0x3430};
    int n = 0;
    for (int version : {991, 992}) {
        for (uint32_t flags : flagSets) {
            tables.version = version;
            tables.flags = flags;
            // The counter runs on across versions, so 991 gets 0 to 6 and 992 gets 7 to 13. The
            // tables stay the same; only version and flags differ.
            std::string name = "sprite_" + std::to_string(version) + "_" + std::to_string(n++);
            WriteSeed(dir, name.c_str(), datakit::NvlSprite(tables));
        }
    }
    // Texts for the font half of the target: accents, the euro, trade mark and bullet signs,
    // a newline and a long word.
    std::string text = "\x01\x28" "Caf\xC3\xA9 12 \xE2\x82\xAC \xE2\x84\xA2 \xE2\x80\xA2\nsecond line averyveryverylongword";
    // The literal above is split after \x28 because the C of the next word is a hex digit and
    // would be read as part of the escape.
    WriteSeed(dir, "text", datakit::Bytes(text.begin(), text.end()));

    // The sample's own sprites: "menu", "flag" and two of the fonts.
    WriteSeed(dir, "sample_menu", datakit::NvlMenuArt().sprite);
    WriteSeed(dir, "sample_flag", datakit::NvlFlagArt().sprite);
    std::vector<datakit::Bytes> fonts;
    datakit::Bytes texture;
    std::string error;
    // Indices count from 0 while the seed names count from 1, so style 8 becomes font9.
    std::vector<datakit::NvlFontStyle> styles = {datakit::kNvlSampleFonts[0], datakit::kNvlSampleFonts[8]};
    // On failure both font seeds are left out and the rest are still written. On success fonts
    // must hold an entry for each style, in the order of styles.
    if (datakit::NvlFonts(styles, datakit::SampleLatinFontFile(), datakit::SampleLatinFontFile(), true, fonts, texture,
                          error)) {
        WriteSeed(dir, "sample_font1", fonts[0]);
        WriteSeed(dir, "sample_font9", fonts[1]);
    }
    // The sample's texts, a language a seed, one text a line.
    for (char const* code : datakit::kNvlTextCodes) {
        std::map<int, std::string> table;
        // A language whose table cannot be read gets no seed, and the loop goes on without a
        // report.
        if (!datakit::ReadTextTable(std::string(CORVANE_NVL_TEXTS_DIR) + "/" + code + ".txt", table, error)) continue;
        std::string all;
        // The map is walked in ascending key order, so the lines do not depend on the order in the
        // source file.
        for (auto const& t : table) all += t.second + "\n";
        WriteSeed(dir, (std::string("texts_") + code).c_str(), datakit::Bytes(all.begin(), all.end()));
    }
}
