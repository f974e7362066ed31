#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/WideGlyphsFormat.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/CatalogueArt.h"
#include "tools/datakit/formats/GfxWriters.h"
#include "tools/datakit/formats/NuveloWriters.h"

#ifdef CORVANE_HAVE_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

namespace datakit {

namespace {

const uint32_t kTransparent = 0x00FF00FFu;  // magenta: the transparent texel of indexed sprites
const uint32_t kInk = 0xFFFFFFFFu;

// A rasteriser of glyphs: from a font file when one can be read, else drawn by hand.
class GlyphSource {
public:
    // ppem 0 sizes the glyphs to the cell (Latin); otherwise glyphs come at ppem pixels from
    // the face that has a bitmap strike of that size, when the file holds one.
    // coverage: ink is kept as the glyph's grey level (1..255) rather than 1 where the
    // glyph is at least about half covered.
    // raise: rows the glyphs are set higher in the cell than the face's ascender puts them.
    GlyphSource(std::string const& file, int height, int ppem = 0, bool coverage = false, int raise = 0)
        : m_height(height), m_coverage(coverage), m_raise(raise) {
#ifdef CORVANE_HAVE_FREETYPE
        if (FT_Init_FreeType(&m_lib) == 0) {
            m_face = OpenFace(file, ppem);
            if (m_face != nullptr) {
                FT_Set_Pixel_Sizes(m_face, 0, (FT_UInt)(ppem > 0 ? ppem : (height - 2 > 6 ? height - 2 : 6)));
                m_ascender = (int)(m_face->size->metrics.ascender >> 6);
            }
        }
#else
        (void)file;
        (void)ppem;
#endif
    }
    bool HasFace() const {
#ifdef CORVANE_HAVE_FREETYPE
        return m_face != nullptr;
#else
        return false;
#endif
    }
    // The glyph of code from the font file only; false when the font has none.
    bool FontGlyph(uint32_t code, GlyphBitmap& out) {
#ifdef CORVANE_HAVE_FREETYPE
        if (m_face == nullptr || FT_Get_Char_Index(m_face, code) == 0) return false;
        if (FT_Load_Char(m_face, code, FT_LOAD_RENDER) != 0) return false;
        FT_GlyphSlot g = m_face->glyph;
        int left = g->bitmap_left < 0 ? 0 : g->bitmap_left;
        int advance = (int)(g->advance.x >> 6);
        int width = std::max(advance, left + (int)g->bitmap.width) + 1;
        out = GlyphBitmap{width, std::vector<uint8_t>((size_t)(width * m_height), 0)};
        int top = m_ascender - g->bitmap_top + 1 - m_raise;
        bool mono = g->bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
        for (int y = 0; y < (int)g->bitmap.rows; ++y) {
            unsigned char const* row = g->bitmap.buffer + y * g->bitmap.pitch;
            for (int x = 0; x < (int)g->bitmap.width; ++x) {
                int tx = 1 + left + x, ty = top + y;
                if (tx < 1 || tx >= width || ty < 0 || ty >= m_height) continue;
                uint8_t level = mono ? ((row[x >> 3] & (0x80 >> (x & 7))) != 0 ? 255 : 0) : row[x];
                if (m_coverage ? level > 0 : level >= 110) out.ink[(size_t)(ty * width + tx)] = m_coverage ? level : 1;
            }
        }
        return true;
#else
        (void)code;
        (void)out;
        return false;
#endif
    }
    ~GlyphSource() {
#ifdef CORVANE_HAVE_FREETYPE
        if (m_face) FT_Done_Face(m_face);
        if (m_lib) FT_Done_FreeType(m_lib);
#endif
    }

    // Column 0 stays blank: painting samples a module from one texel to its right.
    GlyphBitmap Glyph(uint32_t code) {
        if (code >= 0x4E00 || code == 0x3002) return Ideograph(code);
        GlyphBitmap out;
        if (FontGlyph(code, out)) return out;
        return Box(code);
    }

private:
#ifdef CORVANE_HAVE_FREETYPE
    FT_Face OpenFace(std::string const& file, int ppem) {
        FT_Face first = nullptr;
        if (file.empty() || FT_New_Face(m_lib, file.c_str(), 0, &first) != 0) return nullptr;
        if (ppem <= 0) return first;
        long faces = first->num_faces;
        for (long i = 0; i < faces; ++i) {
            FT_Face face = first;
            if (i > 0 && FT_New_Face(m_lib, file.c_str(), i, &face) != 0) continue;
            for (int k = 0; k < face->num_fixed_sizes; ++k) {
                if ((face->available_sizes[k].y_ppem >> 6) == ppem) {
                    if (face != first) FT_Done_Face(first);
                    return face;
                }
            }
            if (face != first) FT_Done_Face(face);
        }
        return first;
    }
#endif

    GlyphBitmap Box(uint32_t code) {
        int w = m_height * 3 / 5 + 1;
        GlyphBitmap out{w, std::vector<uint8_t>((size_t)(w * m_height), 0)};
        if (code == ' ') return out;
        for (int y = 2; y < m_height - 1; ++y) {
            for (int x = 1; x < w - 1; ++x) {
                bool edge = y == 2 || y == m_height - 2 || x == 1 || x == w - 2;
                if (edge) out.ink[(size_t)(y * w + x)] = m_coverage ? 255 : 1;
            }
        }
        return out;
    }

    // Simple ideographs drawn from strokes on a square cell.
    GlyphBitmap Ideograph(uint32_t code) {
        int s = m_height - 1;
        int w = s + 2;
        GlyphBitmap out{w, std::vector<uint8_t>((size_t)(w * m_height), 0)};
        auto h = [&](int y, int x0, int x1) {
            for (int x = x0; x <= x1; ++x) out.ink[(size_t)((y + 1) * w + x + 1)] = 1;
        };
        auto v = [&](int x, int y0, int y1) {
            for (int y = y0; y <= y1; ++y) out.ink[(size_t)((y + 1) * w + x + 1)] = 1;
        };
        int e = s - 2, mid = e / 2;
        switch (code) {
        case 0x4E00: h(mid, 0, e); break;                                          // one
        case 0x4E8C: h(mid / 2, 2, e - 2); h(e - 1, 0, e); break;                  // two
        case 0x4E09: h(1, 1, e - 1); h(mid, 2, e - 2); h(e - 1, 0, e); break;      // three
        case 0x5341: h(mid, 0, e); v(mid, 0, e); break;                            // ten
        case 0x53E3: h(1, 1, e - 1); h(e - 1, 1, e - 1); v(1, 1, e - 1); v(e - 1, 1, e - 1); break;  // mouth
        case 0x65E5: h(0, 2, e - 2); h(mid, 2, e - 2); h(e, 2, e - 2); v(2, 0, e); v(e - 2, 0, e); break;  // sun
        case 0x7530: h(1, 1, e - 1); h(mid, 1, e - 1); h(e - 1, 1, e - 1);
                     v(1, 1, e - 1); v(mid, 1, e - 1); v(e - 1, 1, e - 1); break;  // field
        case 0x4E2D: h(2, 1, e - 1); h(mid + 1, 1, e - 1); v(1, 2, mid + 1); v(e - 1, 2, mid + 1); v(mid, 0, e); break;  // middle
        case 0x738B: h(1, 1, e - 1); h(mid, 2, e - 2); h(e - 1, 0, e); v(mid, 1, e - 1); break;  // king
        case 0x5DE5: h(1, 1, e - 1); h(e - 1, 0, e); v(mid, 1, e - 1); break;      // work
        case 0x571F: h(mid - 1, 2, e - 2); h(e - 1, 0, e); v(mid, 1, e - 1); break;  // earth
        case 0x3002: h(e - 2, 1, 2); h(e, 1, 2); v(0, e - 2, e - 1); v(3, e - 2, e - 1);
                     out.width = 6; break;                                          // full stop
        default: return Box(code);
        }
        if (out.width != w) {
            GlyphBitmap narrow{out.width, std::vector<uint8_t>((size_t)(out.width * m_height), 0)};
            for (int y = 0; y < m_height; ++y)
                for (int x = 0; x < out.width; ++x) narrow.ink[(size_t)(y * out.width + x)] = out.ink[(size_t)(y * w + x)];
            return narrow;
        }
        return out;
    }

    int m_height;
    bool m_coverage;
    int m_raise = 0;
#ifdef CORVANE_HAVE_FREETYPE
    FT_Library m_lib = nullptr;
    FT_Face m_face = nullptr;
    int m_ascender = 0;
#endif
};

std::vector<uint32_t> LatinCodes() {
    std::vector<uint32_t> codes;
    for (uint32_t c = 33; c <= 126; ++c) codes.push_back(c);
    for (uint32_t c = 161; c <= 255; ++c) codes.push_back(c);
    return codes;
}

std::vector<uint32_t> CjkCodes() {
    std::vector<uint32_t> codes;
    for (uint32_t c = 33; c <= 126; ++c) codes.push_back(c);
    for (uint32_t c : {0x3002u, 0x4E00u, 0x4E09u, 0x4E2Du, 0x4E8Cu, 0x5341u, 0x53E3u, 0x571Fu, 0x5DE5u, 0x65E5u,
                       0x738Bu, 0x7530u}) {
        codes.push_back(c);
    }
    return codes;
}

// Glyph numbers are 10 bits wide in a sprite's frame records, the metrics glyph included.
const size_t kMaxFontGlyphs = 1024;

std::string Hex(uint32_t code) {
    char text[16];
    snprintf(text, sizeof(text), "%04X", code);
    return text;
}

// The reader skips the first value; position 0 is the metrics glyph (never found) and the
// last position is never found either, which keeps the search inside the table.
Bytes CjkTable(std::vector<uint32_t> const& codes) {
    ByteWriter table;
    table.U16(0);
    table.U16(32);
    for (uint32_t c : codes) table.U16((int)c);
    table.U16(0xFFFF);
    return table.bytes();
}

Bytes SpriteFromCodes(std::string const& file, int height, std::vector<uint32_t> const& codes) {
    // Set one row higher than the ascender puts them: at the game's sizes (cells of 12 and 16
    // rows) the face's descenders ran a row past the cell and were cut, and "J" read as "l",
    // "p" as a short stem. Now every glyph of the 12-row cell fits whole; in the 16-row cell
    // only the topmost row of a capital's accent is given up for the descenders.
    GlyphSource source(file, height, 0, false, 1);
    std::vector<GlyphBitmap> glyphs;
    for (uint32_t c : codes) glyphs.push_back(source.Glyph(c));
    int spaceWidth = height / 3 + 1;
    return FontSprite(glyphs, height, 1, spaceWidth, 2);
}

}

Bytes FontSprite(std::vector<GlyphBitmap> const& glyphs, int height, int spacing, int spaceWidth, int lineSpacing) {
    SpriteDef d;
    // Glyph 0 carries the metrics: its module is the space, its offsets the spacings.
    std::vector<GlyphBitmap> all;
    all.push_back(GlyphBitmap{spaceWidth, std::vector<uint8_t>((size_t)(spaceWidth * height), 0)});
    all.insert(all.end(), glyphs.begin(), glyphs.end());
    SpriteAtlas atlas(500);
    for (size_t i = 0; i < all.size(); ++i) {
        int w = all[i].width;
        Bytes block((size_t)(w * height));
        for (size_t k = 0; k < block.size(); ++k) block[k] = all[i].ink[k] ? 1 : 0;
        atlas.Add(w, height, block);
        int index = (int)i;
        int high = (index >> 8) & 3;
        d.fmodules.push_back({index & 0xFF, i == 0 ? spacing : 0, i == 0 ? lineSpacing : 0, high << 6});
    }
    atlas.Place(d);
    d.flags = all.size() > 255 ? SPRITE_WIDE_INDICES : 0;
    d.frames.push_back({(int)all.size(), 0});
    d.pixelFormat = SPRITE_PIXELS_INDEXED;
    d.paletteFormat = SPRITE_PALETTE_8888;
    d.palettes.push_back({kTransparent, kInk});
    d.palettes.push_back({kTransparent, kInk});
    return SpriteResource(d);
}

std::vector<GlyphBitmap> RasteriseGlyphs(std::string const& fontFile, int height, std::vector<uint32_t> const& codes,
                                         int ppem) {
    GlyphSource source(fontFile, height, ppem);
    std::vector<GlyphBitmap> glyphs;
    for (uint32_t c : codes) {
        GlyphBitmap g;
        if (!source.FontGlyph(c, g)) g = source.Glyph(c);
        glyphs.push_back(g);
    }
    return glyphs;
}

FontSet MakeFonts(std::string const& fontFile, int pixelHeight) {
    FontSet set;
    std::vector<uint32_t> latin = LatinCodes();
    set.latinMap.assign(256, 0);
    for (size_t i = 0; i < latin.size(); ++i) set.latinMap[latin[i]] = (uint8_t)(i + 1);
    set.latinMap[32] = 0;
    set.latinSprite[0] = SpriteFromCodes(fontFile, pixelHeight, latin);
    set.latinSprite[1] = SpriteFromCodes(fontFile, pixelHeight + 4, latin);

    set.jpTable = CjkTable(CjkCodes());
    set.chTable = set.jpTable;
    set.cjkSprite[0] = SpriteFromCodes(fontFile, pixelHeight, CjkCodes());
    set.cjkSprite[1] = SpriteFromCodes(fontFile, pixelHeight + 4, CjkCodes());
    set.cjkSprite[2] = set.cjkSprite[0];
    set.cjkSprite[3] = set.cjkSprite[1];
    return set;
}

bool MakeFonts(std::string const& latinFile, int pixelHeight, CjkFontSource const& cjk, FontSet& out,
               std::string& error) {
    out = MakeFonts(latinFile, pixelHeight);
    std::vector<uint32_t> const* wanted[2] = {&cjk.jpCodes, &cjk.chCodes};
    for (int set = 0; set < 2; ++set) {
        std::vector<uint32_t> codes;
        for (uint32_t c = 33; c <= 126; ++c) codes.push_back(c);
        for (uint32_t c : *wanted[set]) {
            if (c <= 126) continue;  // control codes, the space and ASCII are handled above
            if (c >= 0xFFFF) {
                error = "U+" + Hex(c) + " lies outside the 16-bit glyph table";
                return false;
            }
            codes.push_back(c);
        }
        std::sort(codes.begin(), codes.end());
        codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
        if (codes.size() + 1 > kMaxFontGlyphs) {
            error = std::to_string(codes.size()) + " characters pass the font's limit of " +
                    std::to_string(kMaxFontGlyphs - 1) + " glyphs";
            return false;
        }
        Bytes sprites[2];
        for (int size = 0; size < 2; ++size) {
            // Cells two pixels taller than the glyph size: room for strokes below the baseline.
            int ppem = pixelHeight + 4 * size;
            GlyphSource source(cjk.fontFile, ppem + 2, ppem);
            if (!source.HasFace()) {
                error = "cannot read the CJK font " + cjk.fontFile;
                return false;
            }
            std::vector<GlyphBitmap> glyphs;
            for (uint32_t c : codes) {
                GlyphBitmap g;
                if (!source.FontGlyph(c, g)) {
                    error = "the CJK font " + cjk.fontFile + " has no glyph for U+" + Hex(c);
                    return false;
                }
                glyphs.push_back(g);
            }
            sprites[size] = FontSprite(glyphs, ppem + 2, 1, (ppem + 2) / 3 + 1, 2);
        }
        (set == 0 ? out.jpTable : out.chTable) = CjkTable(codes);
        out.cjkSprite[set == 0 ? 0 : 2] = sprites[0];
        out.cjkSprite[set == 0 ? 1 : 3] = sprites[1];
    }
    return true;
}

Bytes FontsArchive(FontSet const& f) {
    std::vector<Bytes> entries = {f.latinMap,     f.latinSprite[0], f.latinSprite[1], f.latinSprite[0],
                                  f.latinSprite[1], f.jpTable,      f.cjkSprite[0],   f.cjkSprite[1],
                                  f.chTable,      f.cjkSprite[2],   f.cjkSprite[3]};
    if (!f.wideGlyphs.empty()) entries.push_back(f.wideGlyphs);
    return Archive(entries);
}


// ---- the social overlay's fonts

namespace {
// Glyph 160 stands for every character the font cannot show: a hollow box as tall as a
// capital (the rows the capital's ink covers), so a missing character never reads as text
// such as a question mark. Column 0 stays blank like the rasteriser's.
GlyphBitmap MissingGlyphBox(GlyphBitmap const& capital, int cell) {
    int top = cell, bottom = -1;
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < capital.width; ++x)
            if (capital.ink[static_cast<size_t>(y * capital.width + x)] != 0) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (bottom < top) {
        top = cell / 4;
        bottom = cell - cell / 4;
    }
    int const width = std::max(4, (bottom - top + 1) * 2 / 3) + 2;
    GlyphBitmap box{width, std::vector<uint8_t>(static_cast<size_t>(width * cell), 0)};
    for (int y = top; y <= bottom; ++y)
        for (int x = 1; x < width - 1; ++x)
            if (y == top || y == bottom || x == 1 || x == width - 2) box.ink[static_cast<size_t>(y * width + x)] = 255;
    return box;
}
}  // namespace

uint32_t NvlGlyphCharacter(int glyph) {
    // Glyphs 160..218 by the overlay's extension table (160: a character it does not know,
    // drawn as a box).
    static const uint32_t kExtended[59] = {
        '?',    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD2,
        0xD3,   0xD4, 0xD5, 0xD6, 0xD9, 0xDA, 0xDB, 0xDC, 0xD1, 0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE8,
        0xE9,   0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF9, 0xFA, 0xFB,
        0xFC,   0xF1, 0xDF, 0,    0xBF, 0xC7, 0xE7, 0xA1, 0x20AC, 0xA3, 0xA5, 0x2122, 0x2022, 0xB0,
    };
    if (glyph >= 0 && glyph < 96) return static_cast<uint32_t>(glyph + 32);
    if (glyph >= 160 && glyph < kNvlFontGlyphs) return kExtended[glyph - 160];
    return 0;
}

// font1: the keys' letters and names; font2, font3: titles; font4: body texts and the Back
// and Go labels; the rest smaller texts, names and numbers. Fonts 1, 8 and 12 (counted from 0)
// are drawn with a negative spacing (-2, -4, -3) and carry as many blank columns.
NvlFontStyle const kNvlSampleFonts[14] = {
    {15, 20, 0, true},  {14, 19, 2, true},  {14, 19, 0, true}, {12, 16, 0, false}, {12, 16, 0, false},
    {11, 15, 0, false}, {11, 15, 0, false}, {12, 16, 0, true}, {11, 15, 4, false}, {11, 15, 0, false},
    {12, 16, 0, true},  {12, 16, 0, true},  {12, 16, 3, true}, {10, 14, 0, false},
};

bool NvlFonts(std::vector<NvlFontStyle> const& styles, std::string const& regularFile, std::string const& boldFile,
              bool allowBoxes, std::vector<Bytes>& sprites, Bytes& gtx, std::string& error) {
    const int kTextureWidth = 512, kTextureHeight = 1024;
    NvlAtlas atlas(kTextureWidth);
    sprites.clear();
    for (NvlFontStyle const& style : styles) {
        std::string const& file = style.bold ? boldFile : regularFile;
        GlyphSource source(file, style.cell, style.ppem, true);
        if (!source.HasFace() && !allowBoxes) {
            error = "cannot read the font " + (file.empty() ? std::string("(none installed)") : file);
            return false;
        }
        NvlSpriteTables tables;
        NvlSpriteFrame frame;
        frame.count = kNvlFontGlyphs;
        frame.rect[3] = style.cell;
        int unknown = -1;  // the module of glyph 160, shown by the codes no text reaches
        std::vector<int> moduleOf(kNvlFontGlyphs, -1);
        for (int g = 0; g < kNvlFontGlyphs; ++g) {
            uint32_t c = NvlGlyphCharacter(g);
            if (c == 0) continue;
            GlyphBitmap bitmap;
            if (c == ' ') {
                int space = style.ppem / 3 + 1;
                bitmap = GlyphBitmap{space, std::vector<uint8_t>(static_cast<size_t>(space * style.cell), 0)};
            } else if (g == 160) {
                bitmap = MissingGlyphBox(source.Glyph('H'), style.cell);
            } else {
                bitmap = source.Glyph(c);
            }
            // The rasteriser leaves column 0 blank for the game's sprites; the overlay's glyphs
            // start at their own left bearing, so it goes (but the space keeps its width).
            int skip = c == ' ' || bitmap.width < 2 ? 0 : 1;
            int w = bitmap.width - skip + style.pad;
            Canvas picture(w, style.cell, 0xFFFFFF00u);
            for (int y = 0; y < style.cell; ++y)
                for (int x = skip; x < bitmap.width; ++x) {
                    uint8_t level = bitmap.ink[static_cast<size_t>(y * bitmap.width + x)];
                    if (level) picture.Plot(x - skip, y, 0xFFFFFF00u | level);
                }
            moduleOf[g] = static_cast<int>(tables.modules.size());
            tables.modules.push_back(atlas.Add(picture));
            if (g == 160) unknown = moduleOf[g];
        }
        for (int g = 0; g < kNvlFontGlyphs; ++g) {
            tables.fmodules.push_back({moduleOf[g] >= 0 ? moduleOf[g] : unknown, 0, 0, 0});
        }
        tables.frames.push_back(frame);
        sprites.push_back(NvlSprite(tables));
    }
    if (atlas.Height() > kTextureHeight) {
        error = "the fonts need " + std::to_string(atlas.Height()) + " texture rows, more than " +
                std::to_string(kTextureHeight);
        return false;
    }
    gtx = atlas.Gtx();
    return true;
}
}

namespace datakit {

std::vector<uint32_t> NvlWideCoverage() {
    static const uint32_t kRanges[][2] = {
        {0x0100, 0x024F},  // Latin extended
        {0x0370, 0x03FF},  // Greek
        {0x0400, 0x052F},  // Cyrillic
        {0x1E00, 0x1EFF},  // Latin extended additional
        {0x2000, 0x206F},  // punctuation: dashes, quotes, ellipsis
        {0x20A0, 0x20CF},  // currency signs
        {0x2100, 0x214F},  // letter-like symbols
        {0x2190, 0x21FF},  // arrows
        {0x2460, 0x24FF},  // enclosed numbers and letters
        {0x25A0, 0x27BF},  // shapes, symbols, dingbats
        {0x3000, 0x312F},  // CJK punctuation, hiragana, katakana, bopomofo
        {0x3130, 0x318F},  // Hangul letters
        {0x31F0, 0x31FF},  // small katakana
        {0x4E00, 0x9FFF},  // CJK ideographs
        {0xAC00, 0xD7A3},  // Hangul syllables
        {0xFF00, 0xFFEF},  // full-width and half-width forms
    };
    std::vector<uint32_t> codes;
    for (auto const& r : kRanges)
        for (uint32_t c = r[0]; c <= r[1]; ++c) {
            // The bullet, the euro and the trade mark sign have glyphs in every font.
            if (c != 0x2022 && c != 0x20AC && c != 0x2122) codes.push_back(c);
        }
    return codes;
}

namespace {
struct WideGlyph {
    uint32_t code;
    GlyphBitmap bitmap;  // cell rows, the rasteriser's blank column 0 gone
};

// The glyphs of codes (sorted, each once) of the wide sets: the alphabets (below the CJK
// radicals) from alphabetFile, the rest from ideographFile, each from the other file where its
// own lacks it; characters both lack are left out. box (when given) becomes the missing-glyph
// box as tall as a capital of alphabetFile.
bool PickWideGlyphs(std::string const& alphabetFile, std::string const& ideographFile, int ppem, int cell,
                    std::vector<uint32_t> const& codes, std::vector<WideGlyph>& out, GlyphBitmap* box,
                    std::string& error) {
    const uint32_t kFirstIdeographic = 0x2E80;  // CJK radicals on
    out.clear();
    GlyphSource alphabets(alphabetFile, cell, ppem);
    GlyphSource ideographs(ideographFile, cell, ppem);
    for (std::string const* file : {&alphabetFile, &ideographFile}) {
        if (!(file == &alphabetFile ? alphabets : ideographs).HasFace()) {
            error = "cannot read the font " + (file->empty() ? std::string("(none named)") : *file);
            return false;
        }
    }
    std::vector<uint32_t> sorted(codes);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (uint32_t c : sorted) {
        if (c > 0xFFFF) {
            error = "U+" + Hex(c) + " lies outside the 16-bit code table";
            return false;
        }
        GlyphBitmap g;
        GlyphSource& first = c < kFirstIdeographic ? alphabets : ideographs;
        GlyphSource& second = c < kFirstIdeographic ? ideographs : alphabets;
        if (!first.FontGlyph(c, g) && !second.FontGlyph(c, g)) continue;
        int const skip = g.width >= 2 ? 1 : 0;
        GlyphBitmap trimmed{g.width - skip, std::vector<uint8_t>(static_cast<size_t>((g.width - skip) * cell), 0)};
        for (int row = 0; row < cell; ++row)
            for (int col = 0; col < trimmed.width; ++col)
                trimmed.ink[static_cast<size_t>(row * trimmed.width + col)] =
                    g.ink[static_cast<size_t>(row * g.width + col + skip)];
        out.push_back({c, trimmed});
    }
    if (out.empty()) {
        error = "the fonts " + alphabetFile + " and " + ideographFile + " have none of the wanted characters";
        return false;
    }
    if (box != nullptr) {
        GlyphBitmap const whole = MissingGlyphBox(alphabets.Glyph('H'), cell);
        *box = GlyphBitmap{whole.width - 1, std::vector<uint8_t>(static_cast<size_t>((whole.width - 1) * cell), 0)};
        for (int row = 0; row < cell; ++row)
            for (int col = 0; col < box->width; ++col)
                box->ink[static_cast<size_t>(row * box->width + col)] = whole.ink[static_cast<size_t>(row * whole.width + col + 1)];
    }
    return true;
}
}

bool GameWideGlyphs(std::string const& alphabetFile, std::string const& ideographFile, int ppem, int cell,
                    std::vector<uint32_t> const& codes, Bytes& out, std::string& error) {
    out.clear();
    if (cell < 1 || cell > WIDE_GLYPH_MAX_SIDE) {
        error = "wide glyph cells of " + std::to_string(cell) + " pixels";
        return false;
    }
    std::vector<WideGlyph> glyphs;
    GlyphBitmap box;
    if (!PickWideGlyphs(alphabetFile, ideographFile, ppem, cell, codes, glyphs, &box, error)) return false;
    // Wider than a cell: left out (the box stands for it).
    glyphs.erase(std::remove_if(glyphs.begin(), glyphs.end(),
                                [](WideGlyph const& g) { return g.bitmap.width < 1 || g.bitmap.width > WIDE_GLYPH_MAX_SIDE; }),
                 glyphs.end());
    glyphs.erase(std::remove_if(glyphs.begin(), glyphs.end(),
                                [](WideGlyph const& g) { return g.code == WIDE_GLYPH_BOX_CODE; }),
                 glyphs.end());
    glyphs.push_back({WIDE_GLYPH_BOX_CODE, box});
    ByteWriter w;
    w.U16(static_cast<int>(glyphs.size()));
    w.U8(cell);
    w.U8(0);
    for (WideGlyph const& g : glyphs) w.U16(static_cast<int>(g.code));
    for (WideGlyph const& g : glyphs) w.U8(g.bitmap.width);
    for (WideGlyph const& g : glyphs)
        for (int row = 0; row < cell; ++row) {
            int bits = 0;
            for (int col = 0; col < g.bitmap.width; ++col)
                if (g.bitmap.ink[static_cast<size_t>(row * g.bitmap.width + col)] != 0) bits |= 0x8000 >> col;
            w.U16(bits);
        }
    out = w.bytes();
    return true;
}

bool NvlWideGlyphs(std::string const& alphabetFile, std::string const& ideographFile, int ppem, int cell,
                   std::vector<uint32_t> const& codes, NvlWideSet& out, std::string& error) {
    const int kSide = 2048;  // the largest texture side the overlay loads
    out = NvlWideSet();
    std::vector<WideGlyph> picked;
    if (!PickWideGlyphs(alphabetFile, ideographFile, ppem, cell, codes, picked, nullptr, error)) return false;

    struct Page {
        NvlSpriteTables tables;
        Bytes texels = Bytes(static_cast<size_t>(kSide * kSide), 0);  // one index a texel, row 0 at the top
        std::vector<uint32_t> codes;
        int used = 0;  // rows taken
    };
    std::vector<Page> pages(1);
    int x = 1, y = 1;
    for (WideGlyph const& picture : picked) {
        uint32_t const c = picture.code;
        GlyphBitmap const& g = picture.bitmap;
        int const w = g.width;
        if (w + 2 > kSide) continue;
        if (x + w + 1 > kSide) {
            x = 1;
            y += cell + 1;
        }
        if (y + cell + 1 > kSide) {
            pages.emplace_back();
            x = 1;
            y = 1;
        }
        Page& page = pages.back();
        for (int row = 0; row < cell; ++row)
            for (int col = 0; col < w; ++col)
                if (g.ink[static_cast<size_t>(row * g.width + col)] != 0)
                    page.texels[static_cast<size_t>((y + row) * kSide + x + col)] = 1;
        NvlSpriteModule m;
        m.x = x;
        m.y = y;
        m.width = w;
        m.height = cell;
        page.tables.modules.push_back(m);
        page.codes.push_back(c);
        page.used = y + cell + 1;
        x += w + 1;
    }
    if (pages.back().codes.empty()) pages.pop_back();
    ByteWriter table;
    table.U16(static_cast<int>(pages.size()));
    for (Page const& page : pages) table.U16(static_cast<int>(page.codes.size()));
    for (Page const& page : pages)
        for (uint32_t c : page.codes) table.U16(static_cast<int>(c));
    out.codes = table.bytes();
    // Palette: 0 the clear magenta key, 1 white ink (tinted by the font colour when drawn).
    std::vector<uint16_t> const palette = {0xF81F, 0xFFFF};
    for (Page& page : pages) {
        int height = 1;
        while (height < page.used) height *= 2;
        // Rows bottom up, as the overlay uploads them.
        Bytes indices;
        indices.reserve(static_cast<size_t>(kSide * height));
        for (int row = height - 1; row >= 0; --row)
            indices.insert(indices.end(), page.texels.begin() + static_cast<long>(row) * kSide,
                           page.texels.begin() + static_cast<long>(row + 1) * kSide);
        out.textures.push_back(GtxPalette4(kSide, height, palette, indices));
        out.sprites.push_back(NvlSprite(page.tables));
    }
    return true;
}

}  // namespace datakit
