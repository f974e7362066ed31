#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/datakit/DataKit.h"

// Writers of the social overlay's files: resource packs (".pak"), string tables (".off" and
// ".bin" records), "profile.sav" and "trophy.sav".
namespace datakit {

// One record of a pack as it lies in the file: its name hash, the unpacked size written in
// front of it, and its data (stored bytes or a zlib stream).
struct NvlRawRecord {
    uint32_t hash;
    uint32_t size;
    Bytes data;
};

// Deliberate damage for tests: a record count other than the real one, and index offsets
// replaced (entry number, offset; entry N is the end marker).
struct NvlPackFaults {
    std::optional<int32_t> count;
    std::vector<std::pair<int, uint32_t>> offsets;
};

// A pack of raw records in the order given (the reader expects them sorted by hash).
Bytes NvlPackRaw(std::vector<NvlRawRecord> const& records, int method, NvlPackFaults const& faults = {});

// A pack of named resources: method 0 stores them, 1 packs each with zlib, 2 stores them as
// a method the reader does not decode; the index is sorted by name hash. Names must differ
// in hash.
Bytes NvlPack(std::vector<std::pair<std::string, Bytes>> const& resources, int method);

// The pack's name hash (ASCII case ignored, '/' counted as '\').
uint32_t NvlNameHash(std::string const& name);

// A string table: "<code>.off" (16-bit count n - 1, the start of texts 1 .. n - 1) and
// "<code>.bin" (each text and a zero byte; a line break is written as '|'). False with a
// message when a text starts past the 16-bit offsets' reach.
bool NvlStringTable(std::vector<std::string> const& texts, Bytes& offsets, Bytes& block, std::string& error);

// The overlay's languages and the codes of their tables, in the order of the pack.
extern char const* const kNvlTextCodes[5];   // "EN", "DE", "FR", "IT", "SP"
const int kNvlStringCount = 246;

// "nvl_str.pak" from the text tables <dir>/<code>.txt: every id 0 .. 244 in every table, the
// format texts with exactly their conversions (kNvlFormatTexts). False with a message
// otherwise.
bool NvlStringPack(std::string const& dir, Bytes& pack, std::string& error);

// "profile.sav": header, remember flag, 16-byte name and password fields (password zeros
// unless remembered) and, when stamp > 0, the stamp: 64 or 68 bytes.
Bytes NvlProfileImage(bool remember, std::string const& name, std::string const& password, int stamp);

// "trophy.sav": 1024 bytes, header, account, the given trophies' flags set.
Bytes NvlTrophyImage(int account, std::vector<int> const& earned);

}  // namespace datakit

namespace datakit {

// The overlay's ".gtx" texture record: format, type, width, height (16-bit little-endian),
// four unused bytes, then data. Palette formats start their data with the RGB 565 palette
// (16 entries for 0x8B92, 256 for 0x8B97) followed by the pixel indices (two a byte, high
// nibble first, for 0x8B92).
Bytes GtxTexture(int format, int type, int width, int height, Bytes const& data);
// The same record from RGB 565 palette entries and one index per pixel.
Bytes GtxPalette8(int width, int height, std::vector<uint16_t> const& palette, Bytes const& indices);
Bytes GtxPalette4(int width, int height, std::vector<uint16_t> const& palette, Bytes const& indices);
// The overlay's indexed picture record: four unused bytes, width, height, palette count,
// two unused bytes, the palettes (256 RGB 565 entries each), one byte a pixel.
Bytes IndexedPicture(int width, int height, std::vector<uint16_t> const& palettes, Bytes const& pixels);

}  // namespace datakit

namespace datakit {

// The overlay's ".bsprite" record, from its tables.
struct NvlSpriteModule {
    int x = 0, y = 0, width = 0, height = 0;
    bool leadingZero = true;  // versions other than 991: the module's leading zero byte
};
struct NvlSpriteFModule {
    int module = 0, x = 0, y = 0, flags = 0;  // flags: bits 0-3 transform; the module's bits 8-9 go to 6-7
};
struct NvlSpriteFrame {
    int first = 0, count = 0;
    int rect[4] = {0, 0, 0, 0};       // x, y, width, height
    int collision[4] = {0, 0, 0, 0};  // left, top, right, bottom
};
struct NvlSpriteAFrame {
    int frame = 0, time = 1, x = 0, y = 0, flags = 0;
};
struct NvlSpriteAnim {
    int first = 0, count = 0;
};
struct NvlSpriteTables {
    int version = 992;  // 991: one-byte frame rectangles, no module leading byte
    uint32_t flags = 0x10 | 0x20 | 0x400;
    std::vector<NvlSpriteModule> modules;
    std::vector<NvlSpriteFModule> fmodules;
    std::vector<NvlSpriteFrame> frames;
    std::vector<NvlSpriteAFrame> aframes;
    std::vector<NvlSpriteAnim> anims;
};
Bytes NvlSprite(NvlSpriteTables const& tables);

}  // namespace datakit

namespace datakit {

class Canvas;

// Pictures placed on one RGBA texture in rows, top to bottom, a blank texel around each (so
// filtering never reaches a neighbour); the texture's height is rounded up to a power of two.
class NvlAtlas {
public:
    explicit NvlAtlas(int width) : m_width(width) {}
    // The module of the placed picture (its place on the texture and its size).
    NvlSpriteModule Add(Canvas const& picture);
    int Height() const;
    // The ".gtx" record: RGBA 8888, rows bottom up (the overlay's sprites load it unturned).
    Bytes Gtx() const;

private:
    struct Placed {
        int x, y, w, h;
        std::vector<uint32_t> rgba;  // 0xRRGGBBAA
    };
    int m_width;
    int m_x = 1, m_y = 1, m_rowHeight = 0;
    std::vector<Placed> m_placed;
};

// The overlay's fonts: frame 0 holds one frame-module per glyph code 0..218 (code - 32 below
// 128, the extension table's 160..218 above; module 0 is the space, its height the line
// height). Ink is white with the glyph's coverage as alpha, tinted by the font colour.
struct NvlFontStyle {
    int ppem;   // glyph size in pixels
    int cell;   // line height
    int pad;    // blank columns right of each glyph (fonts drawn with a negative spacing)
    bool bold;
};
// The character glyph code g shows (0 for the codes no text reaches).
uint32_t NvlGlyphCharacter(int glyph);
const int kNvlFontGlyphs = 219;
// The sample's fourteen fonts "font1" .. "font14".
extern NvlFontStyle const kNvlSampleFonts[14];
// One sprite per style, all on one texture. Glyphs come from the two font files through the
// kit's rasteriser (hand-drawn boxes where a file cannot be read; false with a message then
// unless allowBoxes). The texture must hold them all: false with a message otherwise.
bool NvlFonts(std::vector<NvlFontStyle> const& styles, std::string const& regularFile, std::string const& boldFile,
              bool allowBoxes, std::vector<Bytes>& sprites, Bytes& gtx, std::string& error);

// The glyphs of characters beyond the fonts' own (other scripts, punctuation, symbols), one
// set for every font: pages of glyph modules (one module a glyph, all as tall as the cell),
// each its sprite "wide<n>" on its texture "wide<n>.gtx" (4-bit palette: 0 clear, 1 ink), and
// the record "wide.codes": the page count, each page's glyph count, then every glyph's
// character in ascending order (16-bit little-endian throughout).
struct NvlWideSet {
    std::vector<Bytes> sprites, textures;
    Bytes codes;
};
// The characters the sample set offers a glyph for where its font has one: Latin beyond
// Latin-1, Greek, Cyrillic, punctuation and symbols, kana, bopomofo, the CJK ideographs, Hangul
// and the full-width forms.
std::vector<uint32_t> NvlWideCoverage();
// The set at ppem pixels on cells of cell pixels (one bit a texel): the alphabets (below the CJK
// radicals) from alphabetFile, the rest from ideographFile's bitmap strike of that size, each
// from the other file where its own lacks it; characters both lack are left out. False with a
// message when a font cannot be read or no glyph is found.
bool NvlWideGlyphs(std::string const& alphabetFile, std::string const& ideographFile, int ppem, int cell,
                   std::vector<uint32_t> const& codes, NvlWideSet& out, std::string& error);

// The overlay's picture sprites: "menu" (the widgets' frames, 0 .. 315) and "flag" (frames
// 1 .. 83, one 78 x 53 flag a country in the order of the overlay's country table).
struct NvlArt {
    Bytes sprite;
    Bytes gtx;
};
const int kNvlMenuFrames = 316;
const int kNvlFlagFrames = 84;
NvlArt NvlMenuArt();
NvlArt NvlFlagArt();
// "ad.png", the sample advertisement picture (200 x 146).
Bytes NvlAdvertisementPicture();

}  // namespace datakit
