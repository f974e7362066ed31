/*
 * Builds the catalogue's binary files as byte vectors, with multi-byte numbers written low byte
 * first by PutU16 and PutU32. The resource library and the textures pack are made in two steps:
 * one function works out the count and offsets, then a Raw function writes them without checking
 * them. Game records go through PutRecord, whose map of stored pictures lets a later picture refer
 * back to an earlier one by file position. CatalogueFont turns glyph bitmaps into an atlas picture
 * and a BSprite, and WriteCatalogueSprite serialises such a pair to disk.
 */
#include "tools/datakit/formats/CatalogueWriters.h"

#include "promo/io/VitraResLibFormat.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/PngWriter.h"

#include <map>
#include <sys/stat.h>

namespace datakit {

namespace {
// Keeps the low 16 bits only: 0x12345 is written as 45 23. CatalogueOffsetsEntry relies on this
// cut for its wrapping offsets.
void PutU16(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(Bytes& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}
// Writes neither a length nor an end mark; each caller adds what its own format needs.
void PutUtf16(Bytes& out, std::string const& utf8) {
    for (char16_t unit : Utf16(utf8)) {
        PutU16(out, unit);
    }
}
}

// Offsets count from the start of the data, not of the file. Entries of 3 and 5 bytes give the
// table 0, 3, 8 and the count field 3, so entry k spans offsets k to k + 1 and an empty entry
// shows as two equal offsets.
Bytes ResourceLibrary(std::vector<Bytes> const& entries) {
    std::vector<uint32_t> offsets;
    Bytes data;
    offsets.push_back(0);
    for (Bytes const& entry : entries) {
        data.insert(data.end(), entry.begin(), entry.end());
        offsets.push_back(static_cast<uint32_t>(data.size()));
    }
    return ResourceLibraryRaw(static_cast<int16_t>(offsets.size()), offsets, data);
}

Bytes ResourceLibraryRaw(int16_t countField, std::vector<uint32_t> const& offsets, Bytes const& data) {
    Bytes out;
    PutU16(out, static_cast<uint16_t>(countField));
    for (uint32_t offset : offsets) {
        PutU32(out, offset);
    }
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes CatalogueTextsEntry(std::vector<std::string> const& texts) {
    Bytes out;
    for (std::string const& text : texts) {
        PutUtf16(out, text);
        PutU16(out, 0);
    }
    return out;
}

// Text 0 has no stored offset, as it starts at 0. For "a" and "bc" the entry holds M = 1 and the
// offset 4: one unit and its 0 unit, two bytes each.
Bytes CatalogueOffsetsEntry(std::vector<std::string> const& texts) {
    Bytes out;
    uint32_t const m = texts.empty() ? 0 : static_cast<uint32_t>(texts.size() - 1);
    PutU16(out, m);
    uint32_t offset = 0;
    // Written as k + 1 < size because size() - 1 would wrap round to a huge number for an empty
    // list.
    for (std::size_t k = 0; k + 1 < texts.size(); ++k) {
        offset += static_cast<uint32_t>(2 * (Utf16(texts[k]).size() + 1));
        PutU16(out, offset);  // the offsets wrap past 65,535 as the reader expects
    }
    return out;
}

Bytes CatalogueStringsBar(std::vector<CatalogueLanguageTexts> const& languages) {
    std::vector<Bytes> entries;
    for (CatalogueLanguageTexts const& language : languages) {
        // Both entries must come from the same texts in the same order, or the offsets would point
        // into the middle of other texts.
        entries.push_back(CatalogueTextsEntry(language.texts));
        entries.push_back(CatalogueOffsetsEntry(language.texts));
    }
    return ResourceLibrary(entries);
}

Bytes Utf16TextFile(std::string const& utf8) {
    Bytes out = {0xFF, 0xFE};
    PutUtf16(out, utf8);
    return out;
}


// An empty PNG still gives a whole record: the kind byte and a length of 0, five bytes in all.
Bytes PictureRecord(Bytes const& png) {
    Bytes out;
    out.push_back(0);
    PutU32(out, static_cast<uint32_t>(png.size()));
    out.insert(out.end(), png.begin(), png.end());
    return out;
}

Bytes PictureReference(uint32_t offset, uint8_t kind) {
    Bytes out;
    out.push_back(kind);
    PutU32(out, offset);
    return out;
}

namespace {
// The length counts bytes, not characters: "ab" is written as 4 and then four bytes. It precedes
// the text, so the text is encoded into its own buffer first.
void PutText(Bytes& out, std::string const& utf8) {
    Bytes text;
    PutUtf16(text, utf8);
    PutU32(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

// Appends a record at base + out.size(), storing each picture once per key.
void PutRecord(Bytes& out, uint32_t base, CatalogueGameRecord const& r, std::map<std::string, uint32_t>& stored) {
    // A reference is written only when the key is already stored and the picture brings no PNG. A
    // picture with its own PNG is written in full even under a known key, and one without a key is
    // never shared.
    auto picture = [&](CataloguePicture const& p) {
        auto found = p.key.empty() ? stored.end() : stored.find(p.key);
        if (found != stored.end() && p.png.empty()) {
            Bytes const ref = PictureReference(found->second);
            out.insert(out.end(), ref.begin(), ref.end());
            return;
        }
        // Taken before the record is appended, so that the offset points at its kind byte. The
        // first record under a key keeps its place in the map; later ones do not replace it.
        if (!p.key.empty() && found == stored.end()) stored[p.key] = base + static_cast<uint32_t>(out.size());
        Bytes const rec = PictureRecord(p.png);
        out.insert(out.end(), rec.begin(), rec.end());
    };
    // The order of these calls is the file's layout. It also decides what can be shared:
    // references only point backwards, so a screenshot can reuse the splash or the icon, but not
    // the other way round.
    picture(r.splash);
    picture(r.icon);
    PutText(out, r.name);
    PutText(out, r.shortName);
    PutText(out, r.description);
    for (CataloguePicture const& shot : r.screenshots) picture(shot);
}
}

Bytes CatalogueGameFile(CatalogueGameRecord const& record) {
    Bytes out;
    std::map<std::string, uint32_t> stored;
    // With base 0 the stored offsets are plain file positions.
    PutRecord(out, 0, record, stored);
    return out;
}

Bytes CatalogueTexturesPack(std::vector<std::pair<std::string, CatalogueGameRecord>> const& entries) {
    // The size of everything before the records: the count, then 15 name bytes and a 4-byte offset
    // per entry. Two entries put the first record at 42. It must match what
    // CatalogueTexturesPackRaw writes, or every offset in the pack shifts.
    uint32_t const base = 4 + 19 * static_cast<uint32_t>(entries.size());
    Bytes records;
    std::vector<std::pair<std::string, uint32_t>> index;
    // One map serves the whole pack, so a game can refer to a picture stored with an earlier game.
    std::map<std::string, uint32_t> stored;
    for (auto const& entry : entries) {
        // The offset has to be noted before PutRecord makes records grow.
        index.emplace_back(entry.first, base + static_cast<uint32_t>(records.size()));
        PutRecord(records, base, entry.second, stored);
    }
    return CatalogueTexturesPackRaw(static_cast<uint32_t>(entries.size()), index, records);
}

Bytes CatalogueTexturesPackRaw(uint32_t countField, std::vector<std::pair<std::string, uint32_t>> const& index,
                               Bytes const& after) {
    Bytes out;
    PutU32(out, countField);
    for (auto const& entry : index) {
        // Shorter names are filled up with zeros and longer ones cut; a name of exactly 15
        // characters has no zero after it.
        for (size_t i = 0; i < 15; ++i) out.push_back(i < entry.first.size() ? static_cast<uint8_t>(entry.first[i]) : 0);
        PutU32(out, entry.second);
    }
    out.insert(out.end(), after.begin(), after.end());
    return out;
}

Bytes BSpriteFile(BSprite const& s) {
    Bytes out;
    out.push_back(s.format);
    PutU16(out, static_cast<uint32_t>(s.modules.size()));
    for (auto const& m : s.modules) {
        // Every module starts with a zero number ahead of its four values, which makes it 10 bytes
        // long.
        PutU16(out, 0);
        for (uint16_t v : m) PutU16(out, v);
    }
    PutU16(out, static_cast<uint32_t>(s.fmodules.size()));
    for (auto const& fm : s.fmodules) {
        // Negative offsets are stored in two's complement: -3 becomes 0xFFFD.
        for (int v : fm) PutU16(out, static_cast<uint32_t>(v) & 0xFFFF);
    }
    PutU16(out, static_cast<uint32_t>(s.frames.size()));
    for (auto const& f : s.frames) {
        PutU16(out, f[0]);
        PutU16(out, f[1]);
        // Four zero numbers fill each frame up to 12 bytes; without them the following tables
        // would be misread.
        for (int k = 0; k < 4; ++k) PutU16(out, 0);
    }
    PutU16(out, static_cast<uint32_t>(s.aframes.size()));
    for (auto const& af : s.aframes) {
        for (int v : af) PutU16(out, static_cast<uint32_t>(v) & 0xFFFF);
    }
    PutU16(out, static_cast<uint32_t>(s.animations.size()));
    for (auto const& a : s.animations) {
        PutU16(out, a[0]);
        PutU16(out, a[1]);
    }
    return out;
}

bool WriteCatalogueSprite(std::string const& folder, std::string const& name, BSprite const& sprite,
                          Bytes const& png) {
    std::string const dir = folder + "/" + name;
    // Creates the last folder level only, so the parent must exist. The result is ignored, which
    // lets an already existing folder be written into again.
    mkdir(dir.c_str(), 0755);
    return WriteFile(dir + "/sprite.bsprite", BSpriteFile(sprite)) && WriteFile(dir + "/image.mp3", png);
}

namespace {
// The glyph with 2 marking its shadow: its ink moved one texel down and right (its right
// column and bottom row are blank in the rasteriser's cells).
GlyphBitmap Shadowed(GlyphBitmap const& g, int height) {
    GlyphBitmap out = g;
    auto inked = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < g.width && y < height && g.ink[static_cast<size_t>(y * g.width + x)] != 0;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < g.width; ++x) {
            uint8_t& t = out.ink[static_cast<size_t>(y * g.width + x)];
            // Tests the source glyph, not the copy being marked; otherwise a fresh 2 would count
            // as ink and drag the shadow on down the diagonal. Ink at (2, 3) marks (3, 4) only if
            // that texel is blank.
            if (t == 0 && inked(x - 1, y - 1)) t = 2;
        }
    return out;
}
}

BSprite CatalogueFont(std::vector<GlyphBitmap> const& source, int height, Bytes& png, int rise, bool shadowed) {
    std::vector<GlyphBitmap> glyphs;
    for (GlyphBitmap const& g : source) glyphs.push_back(shadowed ? Shadowed(g, height) : g);
    int const rowWidth = 512;
    BSprite sprite;
    int x = 1, y = 1;
    for (GlyphBitmap const& g : glyphs) {
        // Keeps a blank texel between neighbours and at the row's end. A glyph 10 wide still fits
        // at x = 501, but at 502 it starts the next row.
        if (x + g.width + 1 > rowWidth) {
            x = 1;
            y += height + 1;
        }
        sprite.modules.push_back({static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(g.width),
                                  static_cast<uint16_t>(height)});
        x += g.width + 1;
    }
    // The height is rounded up to a power of two: one row of 16-texel glyphs needs 18 rows and
    // gets 32.
    int atlasHeight = 1;
    while (atlasHeight < y + height + 1) atlasHeight *= 2;
    std::vector<uint32_t> pixels(static_cast<size_t>(rowWidth * atlasHeight), 0x00000000u);
    for (size_t k = 0; k < glyphs.size(); ++k) {
        auto const& m = sprite.modules[k];
        for (int gy = 0; gy < height; ++gy) {
            for (int gx = 0; gx < glyphs[k].width; ++gx) {
                uint8_t const t = glyphs[k].ink[static_cast<size_t>(gy * glyphs[k].width + gx)];
                if (t == 0) continue;
                pixels[static_cast<size_t>((m[1] + gy) * rowWidth + m[0] + gx)] = shadowed && t == 2 ? 0x000000FFu : 0xFFFFFFFFu;
            }
        }
        // Pushed in the same order as the modules, so glyph, module and frame module share the
        // number k.
        sprite.fmodules.push_back({static_cast<int>(k), 0, -rise, 0});
    }
    sprite.frames.push_back({static_cast<uint16_t>(glyphs.size()), 0});
    png = PngRgba(rowWidth, atlasHeight, pixels);
    return sprite;
}

// A glyph's number is its place in this list, so inserting or moving a code renumbers all the
// glyphs after it. The runs are not quite in code order: 223 sits between 196 and 198, and 254
// between 228 and 230, while 229 comes at 145.
std::vector<uint32_t> CatalogueLatinGlyphCodes() {
    std::vector<uint32_t> codes;
    for (uint32_t c = 32; c <= 122; ++c) codes.push_back(c);  // 0 .. 90
    for (uint32_t c = 192; c <= 196; ++c) codes.push_back(c);  // 91 .. 95
    codes.push_back(223);                                      // 96
    for (uint32_t c = 198; c <= 207; ++c) codes.push_back(c);  // 97 .. 106
    for (uint32_t c = 209; c <= 214; ++c) codes.push_back(c);  // 107 .. 112
    for (uint32_t c = 217; c <= 220; ++c) codes.push_back(c);  // 113 .. 116
    codes.push_back(191);                                      // 117
    codes.push_back(161);                                      // 118
    for (uint32_t c = 224; c <= 228; ++c) codes.push_back(c);  // 119 .. 123
    codes.push_back(254);                                      // 124
    for (uint32_t c = 230; c <= 239; ++c) codes.push_back(c);  // 125 .. 134
    for (uint32_t c = 241; c <= 246; ++c) codes.push_back(c);  // 135 .. 140
    for (uint32_t c = 249; c <= 252; ++c) codes.push_back(c);  // 141 .. 144
    codes.push_back(229);                                      // 145
    codes.push_back(8482);                                     // 146
    codes.push_back(169);                                      // 147
    codes.push_back(8216);                                     // 148
    return codes;
}

// ---- identity, configuration and demo files

namespace {
// A fixed-width field: zeros fill a short text, and a long one is cut without notice.
void PutText(Bytes& out, std::string const& text, size_t width) {
    for (size_t i = 0; i < width; ++i) out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}
}

Bytes VitraDataFile(std::string const& game, std::string const& version, std::vector<std::string> const& languages) {
    Bytes out;
    PutText(out, game, 5);
    PutText(out, version, 6);
    out.push_back(static_cast<uint8_t>(languages.size()));
    for (std::string const& code : languages) PutText(out, code, 2);
    return out;
}

Bytes CatalogueConfigFile(std::vector<CatalogueConfigGame> const& games, bool downloaded, std::string const& version) {
    Bytes out;
    // Picks the width of every count, priority and list length, so the two variants share the code
    // below.
    auto number = [&](uint32_t v) { downloaded ? PutU16(out, v) : PutU32(out, v); };
    if (!downloaded) PutText(out, version, 6);
    number(static_cast<uint32_t>(games.size()));
    for (CatalogueConfigGame const& g : games) {
        PutText(out, g.code, 4);
        PutText(out, g.demoCode, 4);
        for (uint32_t p : g.priorities) number(p);
        // All six lengths come first, then the six texts without separators; the reader needs the
        // lengths to split them.
        for (std::string const& list : g.lists) number(static_cast<uint32_t>(list.size()));
        for (std::string const& list : g.lists) out.insert(out.end(), list.begin(), list.end());
        if (downloaded) continue;
        PutText(out, g.md5, 32);
        // The length is a single byte, so the URL, like the file name below, must not pass 255
        // bytes.
        out.push_back(static_cast<uint8_t>(g.url.size()));
        out.insert(out.end(), g.url.begin(), g.url.end());
        out.push_back(static_cast<uint8_t>(g.fileName.size()));
        out.insert(out.end(), g.fileName.begin(), g.fileName.end());
    }
    return out;
}

Bytes CatalogueDemoData(std::vector<std::vector<CatalogueDemoFile>> const& games) {
    Bytes out;
    PutU32(out, static_cast<uint32_t>(games.size()));
    // Only the number of games is written, not the number of files in each, so the bytes alone do
    // not show where one game ends.
    for (auto const& files : games) {
        for (CatalogueDemoFile const& f : files) {
            PutU32(out, static_cast<uint32_t>(f.name.size()));
            out.insert(out.end(), f.name.begin(), f.name.end());
            PutU32(out, static_cast<uint32_t>(f.data.size()));
            out.insert(out.end(), f.data.begin(), f.data.end());
        }
    }
    return out;
}

}
