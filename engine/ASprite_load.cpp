/*
 * Turns a sprite file into lookup tables and GL textures. Load reads the tables through a
 * length-checked reader, CheckTables verifies the links between them, and the pixel format byte
 * then picks one of four loader methods. Those receive just the DataStream, so the byte budget
 * reaches them through s_pendingBudget, which must be set right before the call. The indexed
 * loader builds one atlas texture per palette, the true-colour ones a single texture, and both
 * upload through MakeTexture. When tables or pixels prove malformed, Clear drops what was built so
 * far.
 */
#include <cstdint>
#include <cstring>

#include "engine/ASprite.h"
#include "engine/GLDispatch.h"
#include "engine/OGLWrapper.h"
#include "engine/Texture.h"
#include "platform/BoundedReader.h"
#include "platform/BufferStream.h"
#include "platform/DataStream.h"
#include "engine/SpriteFormat.h"
#include "platform/System.h"

namespace {

// Smallest power of two not below v, as an exponent (bits 0 to 15 looked at).
int AtlasExponent(int v) {
    if (v <= 1) return 0;
    int high = 0;
    for (int b = 0; b < 16; ++b) {
        if (v & (1 << b)) high = b;
    }
    // A power of two has a single bit set, so its highest bit is the answer; other values need one
    // more. 64 gives 6, while 100 has bit 6 as its highest and gives 7, a side of 128.
    bool pow2 = (v & (v - 1)) == 0;
    return pow2 ? high : high + 1;
}

// The remaining bytes of the stream under a DataStream: the loaders' budget.
int RemainingOf(BufferStream& s) {
    int left = s.GetSize() - s.Tell();
    // A position past the end counts as nothing left, so the budget cannot go negative.
    return left < 0 ? 0 : left;
}

// DataStream budget for the virtual loader slots, which only get the DataStream.
int s_pendingBudget = 0;

}

void ASprite::Load(BufferStream& s) {
    Clear();
    DataStream ds(s, DataStream::LITTLE_ENDIAN_ORDER);
    BoundedReader in(ds, RemainingOf(s));
    if (!ReadTables(in) || !CheckTables()) {
        System::Println("ASprite::Load: malformed sprite tables; the sprite stays empty");
        // ReadTables may have filled several tables before it failed; they must not survive half
        // read.
        Clear();
        return;
    }
    // A sprite without modules keeps its other tables and ends here, before the format byte is
    // read.
    if (m_modules.Count() < 1) {
        return;  // no pixels, no texture
    }
    int format = in.U8();
    if (!in.Ok()) {
        System::Println("ASprite::Load: sprite cut short before its pixel format");
        Clear();
        return;
    }
    m_pixelFormat = (unsigned char)format;
    // Taken after the format byte, so it covers just the pixel part. The loader builds its own
    // BoundedReader on the same ds and goes on from this position.
    s_pendingBudget = in.Remaining();
    switch (format) {
    case SPRITE_PIXELS_INDEXED: LoadSpriteIndexed(ds); break;
    case SPRITE_PIXELS_8888: LoadSpriteTC(ds); break;
    case SPRITE_PIXELS_4444: LoadSpriteTC_4444(ds); break;
    case SPRITE_PIXELS_565: LoadSpriteTC_565(ds); break;
    default:
        System::Println("ASprite::Load: unknown pixel format %d; no texture", format);
        break;
    }
}

bool ASprite::ReadTables(BoundedReader& in) {
    // The value is not used, but its two bytes must be consumed to reach the flags.
    in.U16();
    uint32_t flags = (uint32_t)in.S32();
    // The whole 32-bit word has to match. It widens the module indices and the per-frame counts
    // below from one byte to two.
    m_wideIndices = flags == 0x80808080u;
    int nm = in.U16();
    // A module record is four 16-bit values, 8 bytes. Testing the count against the bytes left
    // before Alloc keeps a bad count from asking for a huge table; the other tables follow the
    // same pattern.
    if (!in.Fits(nm, 8)) return false;
    m_modules.Alloc(nm);
    int maxX = 0, maxY = 0;
    for (int i = 0; i < nm; ++i) {
        ModuleInfo& m = m_modules[i];
        m.x = in.U16();
        m.y = in.U16();
        m.w = in.U16();
        m.h = in.U16();
        // Filled in by ReadIndexed once the sizes of the pixel blocks are known.
        m.offset = 0;
        // The furthest right and bottom edges of the modules decide the atlas size.
        if (m.x + m.w > maxX) maxX = m.x + m.w;
        if (m.y + m.h > maxY) maxY = m.y + m.h;
    }
    int idxSize = m_wideIndices ? 2 : 1;
    int nfm = in.U16();
    // The 5 bytes after the index are two 16-bit offsets and a flag byte.
    if (!in.Fits(nfm, idxSize + 5)) return false;
    m_fmodules.Alloc(nfm);
    for (int i = 0; i < nfm; ++i) {
        FModuleData& f = m_fmodules[i];
        f.index = (unsigned short)(m_wideIndices ? in.U16() : in.U8());
        f.ox = (short)in.S16();
        f.oy = (short)in.S16();
        f.flags = (unsigned char)in.U8();
    }
    int nf = in.U16();
    if (!in.Fits(nf, idxSize + 2)) return false;
    m_frameFModuleCount.Alloc(nf);
    m_frameFirstFModule.Alloc(nf);
    for (int i = 0; i < nf; ++i) {
        // Stored as short, so values above 32767 turn negative: 40000 becomes -25536. Readers must
        // cast back to unsigned short, as CheckTables and FModule do.
        m_frameFModuleCount[i] = (short)(m_wideIndices ? in.U16() : in.U8());
        m_frameFirstFModule[i] = (short)in.U16();
    }
    int naf = in.U16();
    if (!in.Fits(naf, 7)) return false;
    m_aframes.Alloc(naf);
    for (int i = 0; i < naf; ++i) {
        AFrameData& a = m_aframes[i];
        a.frame = (unsigned char)in.U8();
        a.time = (unsigned char)in.U8();
        a.ox = (short)in.S16();
        a.oy = (short)in.S16();
        a.flags = (unsigned char)in.U8();
    }
    int na = in.U16();
    if (!in.Fits(na, 3)) return false;
    m_animLength.Alloc(na);
    m_animFirstFrame.Alloc(na);
    for (int i = 0; i < na; ++i) {
        m_animLength[i] = (unsigned char)in.U8();
        m_animFirstFrame[i] = (short)in.U16();
    }
    // The reads above are not tested one by one; a stream that ran out in any table is caught
    // here, before the sizes are used.
    if (!in.Ok()) return false;
    if (nm > 0) {
        // Tested before the exponents are taken, so the shifts below stay within the largest
        // atlas.
        if (maxX > SPRITE_MAX_ATLAS_SIDE || maxY > SPRITE_MAX_ATLAS_SIDE) {
            System::Println("ASprite::Load: modules reach %d x %d, beyond the largest atlas", maxX, maxY);
            return false;
        }
        // Width and height are rounded up separately: modules reaching 300 x 100 give exponents 9
        // and 7, an atlas of 512 x 128.
        m_atlasWidthExp = AtlasExponent(maxX);
        m_atlasHeightExp = AtlasExponent(maxY);
        m_atlasWidth = 1 << m_atlasWidthExp;
        m_atlasHeight = 1 << m_atlasHeightExp;
    }
    return true;
}

// Checks the references between tables once all are read, since records may point forward. A frame
// that contains itself still passes; the depth limit in the painting code handles that.
bool ASprite::CheckTables() const {
    int nm = m_modules.Count(), nf = m_frameFModuleCount.Count();
    int nfm = m_fmodules.Count(), naf = m_aframes.Count();
    for (int i = 0; i < nfm; ++i) {
        FModuleData const& f = m_fmodules[i];
        int index = SpriteRecordIndex(f.index, f.flags);
        // The flag decides whether the record names another frame or a module, and so which table
        // bounds the index.
        int limit = (f.flags & SPRITE_FM_FRAME) ? nf : nm;
        if (index >= limit) return false;
    }
    for (int i = 0; i < nf; ++i) {
        int first = (unsigned short)m_frameFirstFModule[i];
        int count = (unsigned short)m_frameFModuleCount[i];
        // The sum is made in int, so two 16-bit values cannot wrap. An empty frame may start
        // exactly at the table's end.
        if (first + count > nfm) return false;
    }
    for (int i = 0; i < naf; ++i) {
        if (SpriteRecordIndex(m_aframes[i].frame, m_aframes[i].flags) >= nf) return false;
    }
    for (int i = 0; i < m_animLength.Count(); ++i) {
        if ((unsigned short)m_animFirstFrame[i] + m_animLength[i] > naf) return false;
    }
    return true;
}

// Creates, binds and fills one texture of atlas size and returns its name. m_bytesPerTexel must
// already match glType, because the row alignment is derived from it. GL copies the pixels, so the
// caller may free them afterwards.
unsigned int ASprite::MakeTexture(int glFormat, int glType, void const* pixels) {
    GLuint name = 0;
    g_gl.GenTextures(1, &name);
    BindTextureDirect(name);
    // Level 0 is the sole level uploaded. GL's default minifying filter expects mipmaps and would
    // leave the texture incomplete.
    g_gl.TexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    g_gl.TexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    TexEnvModulateDirect();
    // Alignment 4 as the atlas rows are laid out, unless a row is shorter than that.
    g_gl.PixelStorei(GL_UNPACK_ALIGNMENT, ((m_atlasWidth * m_bytesPerTexel) & 3) == 0 ? 4 : 1);
    g_gl.TexImage2D(GL_TEXTURE_2D, 0, glFormat, m_atlasWidth, m_atlasHeight, 0, (GLenum)glFormat,
                    (GLenum)glType, pixels);
    return name;
}

// Runs ReadIndexed within the budget left by Load. A failure clears the tables too, not just the
// pixels.
void ASprite::LoadSpriteIndexed(DataStream& s) {
    BoundedReader in(s, s_pendingBudget);
    if (!ReadIndexed(in)) {
        System::Println("ASprite::LoadSpriteIndexed: malformed indexed pixels; no texture");
        Clear();
    }
}

// Reads the palettes, then one block of palette indices per module, checks them all, and only then
// paints the atlas once per palette. Returning false leaves partial data for the caller to clear.
bool ASprite::ReadIndexed(BoundedReader& in) {
    int paletteFormat = in.U16();
    int paletteCount = in.U8();
    int colours = in.U8();
    // A byte cannot hold 256, so 0 stands for it.
    if (colours == 0) colours = 256;
    if (!in.Ok() || paletteCount < 1) return false;
    int bytesPerColour = paletteFormat == SPRITE_PALETTE_8888 ? 4 : 2;
    bool knownFormat = paletteFormat == SPRITE_PALETTE_8888 || paletteFormat == SPRITE_PALETTE_4444 ||
                       paletteFormat == SPRITE_PALETTE_5515 || paletteFormat == SPRITE_PALETTE_6505;
    // An unknown palette format skips this test because none of its colour bytes are read; its
    // palettes stay filled with zero.
    if (knownFormat && !in.Fits(paletteCount * colours, bytesPerColour)) return false;
    m_palettes.Alloc(paletteCount);
    for (int p = 0; p < paletteCount; ++p) {
        ASpritePalette& pal = m_palettes[p];
        pal.m_colors.Alloc(colours);
        for (int i = 0; i < colours; ++i) pal.m_colors[i] = 0;
        if (!knownFormat) continue;
        for (int i = 0; i < colours; ++i) {
            unsigned int argb = 0;
            if (paletteFormat == SPRITE_PALETTE_8888) {
                // The bytes come in the order blue, green, red, alpha. Separate declarators fix
                // the order of the reads; joined in one expression they could run in any order.
                unsigned int b = (unsigned int)in.U8(), g = (unsigned int)in.U8();
                unsigned int r = (unsigned int)in.U8(), a = (unsigned int)in.U8();
                if (r == 0 && g == 0 && b == 0) b = 10;  // black is kept apart from "no colour"
                argb = (a << 24) | (r << 16) | (g << 8) | b;
            } else {
                unsigned int c = (unsigned int)in.U16();
                if (paletteFormat == SPRITE_PALETTE_4444) {
                    // Multiplying by 17 spreads 4 bits over the full byte: 15 becomes 255 and 8
                    // becomes 136.
                    argb = (((c >> 12) & 15) * 17) << 24 | (((c >> 8) & 15) * 17) << 16 |
                           (((c >> 4) & 15) * 17) << 8 | ((c & 15) * 17);
                } else if (paletteFormat == SPRITE_PALETTE_5515) {
                    // The top bit is the whole alpha. The 5-bit colour parts are shifted, not
                    // stretched, so 31 becomes 248.
                    unsigned int a = (c & 0x8000) ? 255u : 0u;
                    argb = a << 24 | (((c >> 10) & 31) << 3) << 16 | (((c >> 5) & 31) << 3) << 8 | ((c & 31) << 3);
                } else {
                    // This format has no alpha bits; one reserved colour value marks the
                    // transparent texels.
                    unsigned int a = c == SPRITE_TRANSPARENT_565 ? 0u : 255u;
                    argb = a << 24 | (((c >> 11) & 31) << 3) << 16 | (((c >> 5) & 63) << 2) << 8 | ((c & 31) << 3);
                }
            }
            pal.SetColour(i, argb);
        }
    }
    in.U16();
    if (!in.Ok()) return false;

    // First pass: the block sizes and the modules' offsets; second pass: the indices.
    int nm = m_modules.Count();
    BoundedReader::Mark mark = in.GetMark();
    // Summed in 64 bits because 65535 blocks of 65535 bytes would overflow an int. Skip fails once
    // the stream runs out, so a total that gets through is within the budget.
    int64_t total = 0;
    for (int i = 0; i < nm; ++i) {
        int n = in.U16();
        // A 4 x 3 module needs at least 12 indices. A longer block is accepted and its surplus
        // bytes are stored but not painted.
        if (!in.Ok() || n < m_modules[i].w * m_modules[i].h) return false;
        m_modules[i].offset = (int)total;
        total += n;
        if (!in.Skip(n)) return false;
    }
    // Back to the first block size, now that the total is known and can be allocated in one piece.
    in.Rewind(mark);
    m_moduleData.Alloc((int)total);
    for (int i = 0; i < nm; ++i) {
        int n = in.U16();
        if (!in.Bytes(m_moduleData.Data() + m_modules[i].offset, n)) return false;
    }
    // Every index a module uses must name a colour of the palettes.
    for (int k = 0; k < nm; ++k) {
        unsigned char const* src = m_moduleData.Data() + m_modules[k].offset;
        int len = m_modules[k].w * m_modules[k].h;
        for (int i = 0; i < len; ++i) {
            // Without this test the atlas loop would read past the end of m_colors. With 256
            // colours no byte can fail it.
            if (src[i] >= colours) return false;
        }
    }

    // The first palette decides for all of them whether the textures carry alpha.
    bool alpha = m_palettes[0].m_hasAlpha;
    m_bytesPerTexel = 2;
    m_textureCount = paletteCount;
    m_textures = new int[paletteCount];
    int texels = m_atlasWidth * m_atlasHeight;
    unsigned short* atlas = new unsigned short[texels];
    for (int p = 0; p < paletteCount; ++p) {
        // The buffer is reused for each palette, and texels no module covers must be zero.
        memset(atlas, 0, sizeof(unsigned short) * (size_t)texels);
        ASpritePalette& pal = m_palettes[p];
        for (int i = 0; i < nm; ++i) {
            ModuleInfo const& m = m_modules[i];
            unsigned char const* src = m_moduleData.Data() + m.offset;
            for (int y = 0; y < m.h; ++y) {
                for (int x = 0; x < m.w; ++x) {
                    unsigned short c = (unsigned short)pal.m_colors[src[y * m.w + x]];
                    if (alpha) {
                        if (c == SPRITE_TRANSPARENT_565) {
                            c = 0;
                        } else {
                            // Repacks 5:6:5 into 5:5:5:1: red stays, green loses its lowest bit,
                            // blue moves up one and the alpha bit is set. 0x07E0 becomes 0x07C1.
                            c = (unsigned short)((c & 0xFFC0) | ((c & 0x1F) << 1) | 1);
                            // With alpha, the second palette's texture is a plain white shape; of
                            // its colours just the transparent one matters.
                            if (p == 1) c = 0xFFFF;
                        }
                    }
                    // Stays inside the buffer because the atlas was sized from the largest x + w
                    // and y + h. Where modules overlap, the later one wins.
                    atlas[(m.y + y) * m_atlasWidth + (m.x + x)] = c;
                }
            }
        }
        m_textures[p] = (int)MakeTexture(alpha ? GL_RGBA : GL_RGB,
                                         alpha ? GL_UNSIGNED_SHORT_5_5_5_1 : GL_UNSIGNED_SHORT_5_6_5, atlas);
    }
    delete[] atlas;
    return true;
}

// Keeps 8 bits per channel. Like the two loaders below it needs the budget set by Load and clears
// the whole sprite on failure.
void ASprite::LoadSpriteTC(DataStream& s) {
    BoundedReader in(s, s_pendingBudget);
    if (!ReadTrueColour(in, SPRITE_PIXELS_8888)) {
        System::Println("ASprite::LoadSpriteTC: malformed picture; no texture");
        Clear();
    }
}

// The stream holds the same four-byte pixels as for 8888; they are packed to 4 bits per channel on
// the way into the atlas.
void ASprite::LoadSpriteTC_4444(DataStream& s) {
    BoundedReader in(s, s_pendingBudget);
    if (!ReadTrueColour(in, SPRITE_PIXELS_4444)) {
        System::Println("ASprite::LoadSpriteTC_4444: malformed picture; no texture");
        Clear();
    }
}

// Also reads four bytes per pixel, and drops the alpha when packing.
void ASprite::LoadSpriteTC_565(DataStream& s) {
    BoundedReader in(s, s_pendingBudget);
    if (!ReadTrueColour(in, SPRITE_PIXELS_565)) {
        System::Println("ASprite::LoadSpriteTC_565: malformed picture; no texture");
        Clear();
    }
}

// Reads one picture of four-byte pixels, whatever the texture format, and places it in the top
// left of the atlas. It may be smaller than the atlas but not larger.
bool ASprite::ReadTrueColour(BoundedReader& in, int format) {
    int w = in.S16();
    int h = in.S16();
    if (!in.Ok() || w < 0 || h < 0 || w > m_atlasWidth || h > m_atlasHeight || !in.Fits(w * h, 4)) {
        return false;
    }
    int count = w * h;
    // The extra byte keeps the allocation from being empty when the picture has no pixels.
    unsigned char* pixels = new unsigned char[(size_t)count * 4 + 1];
    if (!in.Bytes(pixels, count * 4)) {
        delete[] pixels;
        return false;
    }
    m_bytesPerTexel = format == SPRITE_PIXELS_8888 ? 4 : 2;
    int texels = m_atlasWidth * m_atlasHeight;
    unsigned char* atlas = new unsigned char[(size_t)texels * (size_t)m_bytesPerTexel];
    memset(atlas, 0, (size_t)texels * (size_t)m_bytesPerTexel);
    // Writes one picture texel, given as alpha, red, green, blue, at an atlas position in the
    // layout the chosen GL type expects.
    auto put = [&](int col, int row, unsigned char const* argb) {
        size_t at = ((size_t)row * (size_t)m_atlasWidth + (size_t)col) * (size_t)m_bytesPerTexel;
        int a = argb[0], r = argb[1], g = argb[2], b = argb[3];
        if (format == SPRITE_PIXELS_8888) {
            atlas[at] = (unsigned char)r;
            atlas[at + 1] = (unsigned char)g;
            atlas[at + 2] = (unsigned char)b;
            atlas[at + 3] = (unsigned char)a;
        } else {
            unsigned short t;
            if (format == SPRITE_PIXELS_4444) {
                t = (unsigned short)(Quantise4(r) << 12 | Quantise4(g) << 8 | Quantise4(b) << 4 | Quantise4(a));
            } else {
                // 255, 128, 0 becomes 31, 32, 0, which packs to 0xFC00.
                t = (unsigned short)((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
            }
            // GL reads these texels as shorts in the machine's own byte order, which copying the
            // value keeps.
            memcpy(atlas + at, &t, 2);
        }
    };
    for (int i = 0; i < count; ++i) {
        // With w = 100, i = 250 lands in column 50 of row 2. A zero width gives count 0, so the
        // division is not reached.
        put(i % w, i / w, pixels + (size_t)i * 4);
    }
    // Painting samples a module from one texel to its right: the column just right of the
    // picture repeats the first texel of the next row.
    if (m_atlasWidth - 1 >= w && w > 0) {
        // The last picture row has no row after it, so its extra texel stays zero.
        for (int r = 1; r < h; ++r) {
            put(w, r - 1, pixels + (size_t)(r * w) * 4);
        }
    }
    // One palette entry without colours, there to carry the true-colour mark.
    m_palettes.Alloc(1);
    m_palettes[0].m_trueColor = true;
    m_textureCount = 1;
    m_textures = new int[1];
    EnableTexture2D(false);
    if (format == SPRITE_PIXELS_8888) {
        m_textures[0] = (int)MakeTexture(GL_RGBA, GL_UNSIGNED_BYTE, atlas);
    } else if (format == SPRITE_PIXELS_4444) {
        m_textures[0] = (int)MakeTexture(GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, atlas);
    } else {
        m_textures[0] = (int)MakeTexture(GL_RGB, GL_UNSIGNED_SHORT_5_6_5, atlas);
    }
    delete[] atlas;
    delete[] pixels;
    return true;
}
