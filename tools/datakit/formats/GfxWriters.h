#pragma once
#include <GLES/gl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ShaderFormat.h"
#include "engine/SpriteFormat.h"
#include "engine/TextureFormat.h"
#include "tools/datakit/DataKit.h"

// Writers of the graphics formats: the shader table ("shader_data", engine/ShaderFormat.h),
// texture streams and PVR files (engine/TextureFormat.h), sprite resources
// (engine/SpriteFormat.h) and the "fonts" archive. Format numbers come from those headers.
namespace datakit {

// ---- shader_data
struct ShaderStageDef {
    int mode = GL_MODULATE;
    int texMap = 0;
    int texCoord = 0;
    int combineRGB = GL_MODULATE, combineAlpha = GL_MODULATE;
    int srcRGB[3] = {GL_TEXTURE, GL_PREVIOUS, GL_CONSTANT};
    int operandRGB[3] = {GL_SRC_COLOR, GL_SRC_COLOR, GL_SRC_ALPHA};
    int srcAlpha[3] = {GL_TEXTURE, GL_PREVIOUS, GL_CONSTANT};
    int operandAlpha[3] = {GL_SRC_ALPHA, GL_SRC_ALPHA, GL_SRC_ALPHA};
    int rgbScale = 1, alphaScale = 1;
    bool hasConst = false;
    uint8_t constColor[4] = {0, 0, 0, 0};
};

struct ShaderDef {
    int cull = 2;
    bool vertexColors = true;
    bool hasColor = false;
    uint8_t color[4] = {255, 255, 255, 255};
    int depthEnable = 1, depthFunc = GL_LEQUAL, depthWrite = 1;
    int alphaFunc = GL_ALWAYS, alphaRef = 0;
    int blendType = 0, blendSrc = GL_ONE, blendDst = GL_ZERO;
    bool hasMaterial = false;
    std::vector<ShaderStageDef> stages;
};

Bytes ShaderRecord(ShaderDef const& def);
Bytes ShaderData(std::vector<ShaderDef> const& shaders);
// The game's table: 40 shaders with every number the code names given its state
// (1 2D quads, 7/17 models, 16/35 indexed sprites, 19, 24 fills, 32-38 tinted entities).
std::vector<ShaderDef> StandardShaders();

// ---- textures (formats TEXFMT_*)
// One texture stream; dataSize kRealSize writes the real size of data.
const int kRealSize = -0x7FFFFFFF - 1;
Bytes TextureStream(int width, int height, int format, Bytes const& data, int dataSize = kRealSize);
// w x h pixels of one colour in a raw format (1-5).
Bytes SolidPixels(int width, int height, int format, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
// A PVR version 2 file: header then the given level data.
Bytes PvrFile(int width, int height, int pixelType, int bpp, uint32_t alphaMask, int mipmapCount, bool mipFlag,
              Bytes const& levels);
// PVRTC data of one opaque colour (5-bit channels) for every level from w x h down to 1 x 1
// (levels = mipmapCount + 1).
Bytes PvrtcSolidLevels(int width, int height, int bpp, int levels, int r5, int g5, int b5);

// ---- sprites
struct SpriteModuleDef { int x, y, w, h; };
struct SpriteFModuleDef { int index, ox, oy, flags; };
struct SpriteFrameDef { int count, first; };
struct SpriteAFrameDef { int frame, time, ox, oy, flags; };
struct SpriteAnimDef { int length, first; };

struct SpriteDef {
    int32_t flags = 0;  // SPRITE_WIDE_INDICES selects wide indices
    std::vector<SpriteModuleDef> modules;
    std::vector<SpriteFModuleDef> fmodules;
    std::vector<SpriteFrameDef> frames;
    std::vector<SpriteAFrameDef> aframes;
    std::vector<SpriteAnimDef> anims;
    int pixelFormat = SPRITE_PIXELS_INDEXED;
    // Indexed pixels: palettes of ARGB colours, written in paletteFormat; colours per
    // palette from the first palette (0 when 256); one index block per module.
    int paletteFormat = SPRITE_PALETTE_8888;
    std::vector<std::vector<uint32_t>> palettes;
    std::vector<Bytes> moduleIndices;
    // True-colour pixels: W x H ARGB values.
    int tcWidth = 0, tcHeight = 0;
    std::vector<uint32_t> argb;
};

Bytes SpriteResource(SpriteDef const& def);

// Lays indexed pictures into a sprite's atlas the way painting reads them back. Painting
// samples a module from one texel right of its x, so a picture w wide sits one column to the
// right in its module: the module's column 0 repeats the picture's first column, its columns
// 1 to w - 1 hold the picture's columns 0 to w - 2, and the picture's last column is a
// one-column module of its own just right of it. Those edge modules come after every picture
// (Place), so the pictures keep the numbers Add gave them. A free texel column and row
// separate neighbours, so a module drawn scaled or turned blends only with its own edge.
class SpriteAtlas {
public:
    explicit SpriteAtlas(int rowWidth) : m_rowWidth(rowWidth) {}
    // Adds a w x h picture of palette indices (row by row); returns its module number.
    int Add(int w, int h, Bytes const& indices);
    // The modules and their pixel blocks, pictures first.
    void Place(SpriteDef& d) const;

private:
    struct Picture { int x, y, w, h; Bytes indices; };
    std::vector<Picture> m_pictures;
    int m_rowWidth;
    int m_x = 0, m_y = 0, m_rowHeight = 0;
};

// A true-colour picture (W x H ARGB values, row by row) as the sprite's pixels, laid out the
// same way: each row is stored one texel to the right behind a copy of its first texel, and
// a one-column module right of the picture keeps that column inside the atlas. Sets the
// modules (module 0 the picture), the format's pixel fields and the picture size.
void TrueColourPicture(SpriteDef& d, int pixelFormat, int width, int height, std::vector<uint32_t> const& argb);

// ---- fonts
struct FontSet {
    Bytes latinMap;          // entry 0
    Bytes latinSprite[2];    // entries 1, 2 (and 3, 4 for French)
    Bytes jpTable, chTable;  // entries 5, 8
    Bytes cjkSprite[4];      // entries 6, 7 (Japanese) and 9, 10 (Chinese)
    Bytes wideGlyphs;        // entry 11 when not empty (engine/WideGlyphsFormat.h)
};
// Glyphs are rasterised from fontFile when it can be read (else drawn by hand);
// pixelHeight is the glyph height of font 0, font 1 is larger.
// The Japanese and Chinese sets hold ASCII and a few ideographs drawn by hand (Chinese
// sprites copy the Japanese ones).
FontSet MakeFonts(std::string const& fontFile, int pixelHeight);
// The glyphs the Japanese and Chinese texts use, rasterised from one CJK font file.
struct CjkFontSource {
    std::string fontFile;
    std::vector<uint32_t> jpCodes, chCodes;  // characters beyond ASCII; order and repeats do not matter
};
// Latin as above; each UTF-16 set holds ASCII plus its codes from cjk.fontFile, glyphs of
// pixelHeight and pixelHeight + 4 pixels on cells two pixels taller. False with a message in
// error when the font cannot be read, lacks a character, or a set passes the 1023 glyphs a
// font sprite can number.
bool MakeFonts(std::string const& latinFile, int pixelHeight, CjkFontSource const& cjk, FontSet& out,
               std::string& error);
Bytes FontsArchive(FontSet const& fonts);
// The game fonts' glyphs of characters beyond their own, the same characters from the same
// files as the overlay's set (NuveloWriters.h NvlWideGlyphs): one-bit glyphs of ppem pixels on
// cells of cell pixels, then the missing-glyph box (engine/WideGlyphsFormat.h). False with a
// message when a font cannot be read or no glyph is found.
bool GameWideGlyphs(std::string const& alphabetFile, std::string const& ideographFile, int ppem, int cell,
                    std::vector<uint32_t> const& codes, Bytes& out, std::string& error);
// A font sprite from glyph bitmaps (1 = ink), glyph 0 carrying the metrics: spacing,
// space width, line spacing and height.
struct GlyphBitmap { int width; std::vector<uint8_t> ink; };  // width x height
Bytes FontSprite(std::vector<GlyphBitmap> const& glyphs, int height, int spacing, int spaceWidth, int lineSpacing);
// The glyphs of codes from the kit's glyph source: cells of height pixels from fontFile
// (ppem > 0: its bitmap strike of that size), drawn by hand where the font has none.
std::vector<GlyphBitmap> RasteriseGlyphs(std::string const& fontFile, int height, std::vector<uint32_t> const& codes,
                                         int ppem = 0);

}
