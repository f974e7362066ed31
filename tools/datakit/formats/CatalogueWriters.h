#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datakit/DataKit.h"
#include "tools/datakit/formats/GfxWriters.h"

// Writers of the promotion catalogue's files.
namespace datakit {

// A resource library of the entries in order (one more offset than entries).
Bytes ResourceLibrary(std::vector<Bytes> const& entries);
// A library from a count field and offset table as given (for malformed fixtures).
Bytes ResourceLibraryRaw(int16_t countField, std::vector<uint32_t> const& offsets, Bytes const& data);

// One language of "strings.bar": texts[k] is the text of id k (UTF-8).
struct CatalogueLanguageTexts {
    std::vector<std::string> texts;
};
// The texts entry: every text as UTF-16LE units with a 0 unit after each.
Bytes CatalogueTextsEntry(std::vector<std::string> const& texts);
// The offsets entry: u16 M, then the byte offsets of the texts 1 .. M in the texts entry.
Bytes CatalogueOffsetsEntry(std::vector<std::string> const& texts);
// "strings.bar": entries 2L (texts) and 2L + 1 (offsets) for each language index L.
Bytes CatalogueStringsBar(std::vector<CatalogueLanguageTexts> const& languages);

// A UTF-16LE text file with its FF FE mark.
Bytes Utf16TextFile(std::string const& utf8);

// ---- game packages
// A picture of a game resource record: the PNG, stored under key. A later picture of the
// same file with a key already stored (and no PNG of its own) becomes a reference to it.
struct CataloguePicture {
    std::string key;
    Bytes png;
};
struct CatalogueGameRecord {
    CataloguePicture splash, icon;
    std::string name, shortName, description;  // UTF-8
    CataloguePicture screenshots[3];
};
// Picture records: kind 0 with the PNG, or a reference to the record at offset.
Bytes PictureRecord(Bytes const& png);
Bytes PictureReference(uint32_t offset, uint8_t kind = 1);
// A downloaded package "<code>_<lang>[_<locale>].VTR": one record at offset 0.
Bytes CatalogueGameFile(CatalogueGameRecord const& record);
// The pack "textures": its index (names of up to 15 characters), then the records.
Bytes CatalogueTexturesPack(std::vector<std::pair<std::string, CatalogueGameRecord>> const& entries);
// A pack from an index as given (count field, names, offsets) and the bytes after it.
Bytes CatalogueTexturesPackRaw(uint32_t countField, std::vector<std::pair<std::string, uint32_t>> const& index,
                               Bytes const& after);

// ---- sprites "<name>/sprite.bsprite" with the picture "<name>/image.mp3"
struct BSprite {
    uint8_t format = 0;
    std::vector<std::array<uint16_t, 4>> modules;  // x, y, width, height
    std::vector<std::array<int, 4>> fmodules;      // index, ox, oy, flags (0x10: index names a frame)
    std::vector<std::array<uint16_t, 2>> frames;   // frame-module count, first frame module
    std::vector<std::array<int, 5>> aframes;       // frame, time, ox, oy, flags
    std::vector<std::array<uint16_t, 2>> animations;  // aframe count, first aframe
};
Bytes BSpriteFile(BSprite const& sprite);
// Writes folder/name/sprite.bsprite and folder/name/image.mp3.
bool WriteCatalogueSprite(std::string const& folder, std::string const& name, BSprite const& sprite,
                          Bytes const& png);

// A font sprite: glyph k (module k, frame module k of frame 0) is glyphs[k], inked white on
// transparent texels in rows of an atlas at most 512 pixels wide. Its picture comes in png.
// rise: pixels every glyph is drawn above the pen's y (the line's top), 0 for none.
// shadowed: every glyph casts a dark shadow one texel down and right, so that texts of any
// colour stay readable on light and dark ground alike.
BSprite CatalogueFont(std::vector<GlyphBitmap> const& glyphs, int height, Bytes& png, int rise = 0,
                      bool shadowed = false);
// The character each glyph of the Latin fonts draws: glyph k shows codes[k] (149 glyphs).
std::vector<uint32_t> CatalogueLatinGlyphCodes();

// ---- identity, configuration and demo files
// "vitradata": the game code (5 bytes), the data version (6 bytes), the language count and
// the two-letter codes.
Bytes VitraDataFile(std::string const& game, std::string const& version, std::vector<std::string> const& languages);

// One game of a configuration. lists: votes, rating, demo votes, demo rating, demo price
// and price, each "key:value;" pairs as stored.
struct CatalogueConfigGame {
    std::string code, demoCode;
    uint32_t priorities[4] = {0, 0, 0, 0};  // catalogue, What's new, Best sellers, For you
    std::string lists[6];
    std::string md5, url, fileName;          // the default variant's package fields
};
// "VitraConfig" (u32 numbers, version text, package fields) or the downloaded
// "VitraCFG_<lang>_<locale>" (u16 numbers, nothing else).
Bytes CatalogueConfigFile(std::vector<CatalogueConfigGame> const& games, bool downloaded,
                          std::string const& version = "v1.4.0");

// "demodata": per game its demo files (the icon, then title and description per language).
struct CatalogueDemoFile {
    std::string name;
    Bytes data;
};
Bytes CatalogueDemoData(std::vector<std::vector<CatalogueDemoFile>> const& games);

}
