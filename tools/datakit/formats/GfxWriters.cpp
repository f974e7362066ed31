/*
 * Turns shader, texture and sprite descriptions into the byte layouts of their resources,
 * appending fields in a fixed order through a ByteWriter. For indexed sprites, SpriteAtlas::Add
 * first fixes where each picture lies, Place then copies the layout and pixels into a SpriteDef,
 * and SpriteResource serialises it. TrueColourPicture fills the same SpriteDef for a single
 * unindexed picture. The shader table is built as structs and becomes bytes only in ShaderData.
 */
#include "tools/datakit/formats/GfxWriters.h"

#include "tools/datakit/formats/ArchiveWriter.h"

namespace datakit {

// The record has no fixed length: each optional part follows a 0 or 1 byte that announces it. The
// stage count comes before the render state, although the stages themselves come last.
Bytes ShaderRecord(ShaderDef const& d) {
    ByteWriter w;
    w.U8(d.cull).U8(d.vertexColors ? 1 : 0).U8(d.hasColor ? 1 : 0);
    if (d.hasColor) w.U8(d.color[0]).U8(d.color[1]).U8(d.color[2]).U8(d.color[3]);
    w.U8((int)d.stages.size());
    w.I32(d.depthEnable).I32(d.depthFunc).I32(d.depthWrite).I32(d.alphaFunc).I32(d.alphaRef);
    w.I32(d.blendType).I32(d.blendSrc).I32(d.blendDst);
    w.U8(0);
    w.U8(d.hasMaterial ? 1 : 0);
    if (d.hasMaterial) {
        w.U8(0).U8(16);
        for (int c = 0; c < 4; ++c) w.U8(200).U8(200).U8(200).U8(255);
    }
    for (auto const& s : d.stages) {
        w.I32(s.mode).U8(s.texMap).U8(s.texCoord);
        // The combiner fields exist only in this mode, so a reader must look at the mode to know
        // how long the stage is.
        if (s.mode == SHADER_MODE_COMBINE) {
            w.I32(s.combineRGB).I32(s.combineAlpha);
            for (int v : s.srcRGB) w.I32(v);
            for (int v : s.operandRGB) w.I32(v);
            for (int v : s.srcAlpha) w.I32(v);
            for (int v : s.operandAlpha) w.I32(v);
        }
        w.U8(s.rgbScale).U8(s.alphaScale).U8(s.hasConst ? 1 : 0);
        if (s.hasConst) w.U8(s.constColor[0]).U8(s.constColor[1]).U8(s.constColor[2]).U8(s.constColor[3]);
    }
    return w.bytes();
}

Bytes ShaderData(std::vector<ShaderDef> const& shaders) {
    ByteWriter w;
    w.I32((int32_t)shaders.size());
    for (auto const& s : shaders) w.Raw(ShaderRecord(s));
    return w.bytes();
}

// Variants are made by copying an earlier definition and changing a few fields, so a later edit to
// the base does not reach copies already taken. The position in the returned vector is the
// shader's number.
std::vector<ShaderDef> StandardShaders() {
    ShaderDef quad2D;  // textured, vertex-coloured, blended, no depth, no culling
    quad2D.cull = 0;
    quad2D.depthEnable = 0;
    quad2D.depthWrite = 0;
    quad2D.blendType = 1;
    quad2D.blendSrc = GL_SRC_ALPHA;
    quad2D.blendDst = GL_ONE_MINUS_SRC_ALPHA;
    quad2D.stages.push_back(ShaderStageDef());

    ShaderDef opaque2D = quad2D;
    opaque2D.blendType = 0;
    opaque2D.blendSrc = GL_ONE;
    opaque2D.blendDst = 0;

    ShaderDef additive2D = quad2D;
    additive2D.blendDst = GL_ONE;

    // Without stages no texture is described, which leaves the vertex colour alone to fill the
    // shape.
    ShaderDef fill2D = quad2D;
    fill2D.stages.clear();

    ShaderDef model;  // opaque 3D model, constant white
    model.vertexColors = false;
    model.stages.push_back(ShaderStageDef());

    ShaderDef modelAlpha = model;
    modelAlpha.blendType = 1;
    modelAlpha.blendSrc = GL_SRC_ALPHA;
    modelAlpha.blendDst = GL_ONE_MINUS_SRC_ALPHA;
    // With this test a pixel is kept only if its alpha is above the reference, so nearly clear
    // pixels neither blend nor write depth.
    modelAlpha.alphaFunc = GL_GREATER;
    modelAlpha.alphaRef = 16;

    ShaderDef tinted = model;  // texture times the constant colour of stage 0
    ShaderStageDef tint;
    tint.mode = SHADER_MODE_COMBINE;
    tint.combineRGB = GL_MODULATE;
    tint.srcRGB[0] = GL_TEXTURE;
    tint.srcRGB[1] = GL_CONSTANT;
    tint.operandRGB[1] = GL_SRC_COLOR;
    tint.combineAlpha = GL_MODULATE;
    tint.srcAlpha[0] = GL_TEXTURE;
    tint.srcAlpha[1] = GL_CONSTANT;
    tint.hasConst = true;
    // A constant of 255 in all four channels multiplies by one, so the texture is unchanged until
    // another colour is set.
    tint.constColor[0] = tint.constColor[1] = tint.constColor[2] = tint.constColor[3] = 255;
    tinted.stages[0] = tint;
    ShaderDef tintedAlpha = tinted;
    tintedAlpha.blendType = 1;
    tintedAlpha.blendSrc = GL_SRC_ALPHA;
    tintedAlpha.blendDst = GL_ONE_MINUS_SRC_ALPHA;

    ShaderDef unlitVertex = model;  // vertex-coloured 3D (effects)
    unlitVertex.vertexColors = true;
    unlitVertex.blendType = 1;
    unlitVertex.blendSrc = GL_SRC_ALPHA;
    unlitVertex.blendDst = GL_ONE;
    unlitVertex.depthWrite = 0;
    unlitVertex.stages[0].mode = GL_MODULATE;

    // Slots not assigned below, such as 8 to 15, keep the plain opaque model, so all 40 numbers
    // are usable.
    std::vector<ShaderDef> table(40, model);
    table[0] = model;
    table[1] = quad2D;
    for (int n : {2, 3, 4, 5, 6}) table[n] = quad2D;
    table[7] = model;
    table[16] = quad2D;
    table[17] = modelAlpha;
    table[19] = additive2D;
    table[24] = fill2D;
    for (int n : {32, 33, 34}) table[n] = tinted;
    for (int n : {36, 37, 38}) table[n] = tintedAlpha;
    table[35] = opaque2D;
    table[20] = unlitVertex;
    ShaderDef groundDecal = modelAlpha;  // blob shadows: blended on the ground, depth-tested, not written
    // The copy from modelAlpha would cut off faint pixels; passing all of them keeps the soft rim
    // of a shadow.
    groundDecal.alphaFunc = GL_ALWAYS;
    groundDecal.depthWrite = 0;
    groundDecal.cull = 0;
    table[18] = groundDecal;
    table[25] = additive2D;  // the lens flare's glows
    return table;
}

// kRealSize stores the true length of data; any other dataSize is written as given, while data
// still follows in full.
Bytes TextureStream(int width, int height, int format, Bytes const& data, int dataSize) {
    ByteWriter w;
    w.I16(width).I16(height).I32(format).I32(dataSize == kRealSize ? (int32_t)data.size() : dataSize).Raw(data);
    return w.bytes();
}

// Each channel keeps only its top bits. In RGB565, (255, 128, 0) gives 31 << 11 | 32 << 5 | 0 =
// 0xFC00. One-bit alpha is set from 128 up. An unknown format yields no bytes.
Bytes SolidPixels(int width, int height, int format, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    ByteWriter w;
    for (int i = 0; i < width * height; ++i) {
        switch (format) {
        case TEXFMT_RGB565: w.U16((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)); break;
        case TEXFMT_RGBA5551: w.U16((r >> 3) << 11 | (g >> 3) << 6 | (b >> 3) << 1 | (a >= 128 ? 1 : 0)); break;
        case TEXFMT_RGBA4444: w.U16((r >> 4) << 12 | (g >> 4) << 8 | (b >> 4) << 4 | (a >> 4)); break;
        case TEXFMT_RGBA8888: w.U8(r).U8(g).U8(b).U8(a); break;
        case TEXFMT_RGB888: w.U8(r).U8(g).U8(b); break;
        default: break;
        }
    }
    return w.bytes();
}

// Height goes before width in this header, and the data size covers all mipmap levels together. Of
// the four channel masks only the alpha one is filled in.
Bytes PvrFile(int width, int height, int pixelType, int bpp, uint32_t alphaMask, int mipmapCount, bool mipFlag,
              Bytes const& levels) {
    ByteWriter w;
    uint32_t flags = (uint32_t)pixelType | (mipFlag ? (uint32_t)PVR_FLAG_MIPMAPS : 0u);
    w.U32(PVR_HEADER_SIZE).U32((uint32_t)height).U32((uint32_t)width).U32((uint32_t)mipmapCount).U32(flags);
    w.U32((uint32_t)levels.size()).U32((uint32_t)bpp).U32(0).U32(0).U32(0).U32(alphaMask);
    w.Text("PVR!").U32(1);
    w.Raw(levels);
    return w.bytes();
}

// All blocks are identical, so the order in which the format stores its blocks does not matter
// here. For r5 = 31 and g5 = b5 = 0 the colour word is 0xFC00FC00.
Bytes PvrtcSolidLevels(int width, int height, int bpp, int levels, int r5, int g5, int b5) {
    ByteWriter w;
    // Colour A: opaque, R5 G5 B4 in bits 1-15; colour B: opaque, R5 G5 B5 in bits 16-31.
    uint32_t colourA = 0x8000u | (uint32_t)(r5 & 31) << 10 | (uint32_t)(g5 & 31) << 5 | (uint32_t)((b5 >> 1) & 15) << 1;
    uint32_t colourB = 0x80000000u | (uint32_t)(r5 & 31) << 26 | (uint32_t)(g5 & 31) << 21 | (uint32_t)(b5 & 31) << 16;
    int wl = width, hl = height;
    for (int l = 0; l < levels; ++l) {
        int minW = bpp == 2 ? 16 : 8;
        // PVRTC stores small levels at a minimum size, so only the byte count is clamped while wl
        // and hl go on halving. At 4 bits per pixel a 16x16 level takes 128 bytes, and 8x8, 4x4,
        // 2x2 and 1x1 take 32 each.
        int pw = wl < minW ? minW : wl, ph = hl < 8 ? 8 : hl;
        int bytes = (bpp * pw * ph + 7) / 8;
        for (int i = 0; i < bytes / 8; ++i) {
            // Zero modulation bits select colour A for the whole block. Bit 0 of the colour word
            // stays clear, which keeps the standard modulation mode.
            w.U32(0x00000000u).U32(colourA | colourB);
        }
        wl = wl / 2 < 1 ? 1 : wl / 2;
        hl = hl / 2 < 1 ? 1 : hl / 2;
    }
    return w.bytes();
}

// Fills rows from left to right and returns the picture's index, which is also its module number
// after Place. With a row width of 64, two pictures 30 wide take columns 0 to 63 and a third
// starts a new row.
int SpriteAtlas::Add(int w, int h, Bytes const& indices) {
    // Each picture takes w + 2 columns (its module, its edge column, the free column) and
    // h + 1 rows.
    if (m_x > 0 && m_x + w + 2 > m_rowWidth) {
        m_x = 0;
        m_y += m_rowHeight;
        m_rowHeight = 0;
    }
    m_pictures.push_back({m_x, m_y, w, h, indices});
    m_x += w + 2;
    if (h + 1 > m_rowHeight) m_rowHeight = h + 1;
    return static_cast<int>(m_pictures.size()) - 1;
}

// Replaces the modules of d. The main modules come first, in the order of Add, and the edge
// columns follow in a second pass; mixing them would shift the numbers Add returned.
void SpriteAtlas::Place(SpriteDef& d) const {
    d.modules.clear();
    d.moduleIndices.clear();
    auto at = [](Picture const& p, int x, int y) -> uint8_t {
        size_t const i = static_cast<size_t>(y) * static_cast<size_t>(p.w) + static_cast<size_t>(x);
        // Pixels missing from a short index list become index 0.
        return i < p.indices.size() ? p.indices[i] : 0;
    };
    for (Picture const& p : m_pictures) {
        d.modules.push_back({p.x, p.y, p.w, p.h});
        Bytes block(static_cast<size_t>(p.w) * static_cast<size_t>(p.h));
        for (int y = 0; y < p.h; ++y) {
            // The picture is moved one pixel right and its first column doubled. A row 5 6 7 is
            // stored as 5 5 6, and the edge module holds the 7.
            for (int x = 0; x < p.w; ++x) block[static_cast<size_t>(y * p.w + x)] = at(p, x > 0 ? x - 1 : 0, y);
        }
        d.moduleIndices.push_back(block);
    }
    for (Picture const& p : m_pictures) {
        // An empty picture gets no edge module but keeps its main one, so later numbers stay in
        // step.
        if (p.w <= 0 || p.h <= 0) continue;
        d.modules.push_back({p.x + p.w, p.y, 1, p.h});
        Bytes edge(static_cast<size_t>(p.h));
        for (int y = 0; y < p.h; ++y) edge[static_cast<size_t>(y)] = at(p, p.w - 1, y);
        d.moduleIndices.push_back(edge);
    }
}

// Lays out one picture as Place does, with a doubled first column and a one-pixel edge module, but
// in a single image of width + 1 columns. Pixels missing from argb stay 0, fully transparent.
void TrueColourPicture(SpriteDef& d, int pixelFormat, int width, int height, std::vector<uint32_t> const& argb) {
    d.pixelFormat = pixelFormat;
    d.modules = {{0, 0, width, height}, {width, 0, 1, height}};
    d.tcWidth = width + 1;
    d.tcHeight = height;
    d.argb.assign(static_cast<size_t>(width + 1) * static_cast<size_t>(height), 0u);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x <= width; ++x) {
            size_t const from = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x > 0 ? x - 1 : 0);
            if (from < argb.size()) d.argb[static_cast<size_t>(y) * static_cast<size_t>(width + 1) + static_cast<size_t>(x)] = argb[from];
        }
    }
}

Bytes SpriteResource(SpriteDef const& d) {
    // The whole flags value must match; it widens the module index and the frame's module count
    // from one byte to two.
    bool wide = d.flags == SPRITE_WIDE_INDICES;
    ByteWriter w;
    w.U16(0).I32(d.flags).U16((int)d.modules.size());
    for (auto const& m : d.modules) w.U16(m.x).U16(m.y).U16(m.w).U16(m.h);
    w.U16((int)d.fmodules.size());
    for (auto const& f : d.fmodules) {
        if (wide) w.U16(f.index); else w.U8(f.index);
        w.I16(f.ox).I16(f.oy).U8(f.flags);
    }
    w.U16((int)d.frames.size());
    for (auto const& f : d.frames) {
        if (wide) w.U16(f.count); else w.U8(f.count);
        w.U16(f.first);
    }
    w.U16((int)d.aframes.size());
    for (auto const& a : d.aframes) w.U8(a.frame).U8(a.time).I16(a.ox).I16(a.oy).U8(a.flags);
    w.U16((int)d.anims.size());
    for (auto const& a : d.anims) w.U8(a.length).U16(a.first);
    // Without modules there are no pixels, so the resource ends here, before the pixel format
    // byte.
    if (d.modules.empty()) return w.bytes();
    w.U8(d.pixelFormat);
    if (d.pixelFormat == SPRITE_PIXELS_INDEXED) {
        int colours = d.palettes.empty() ? 0 : (int)d.palettes[0].size();
        // A count of 256 does not fit in one byte and is stored as 0. The count comes from the
        // first palette, so the others must have the same length.
        w.U16(d.paletteFormat).U8((int)d.palettes.size()).U8(colours == 256 ? 0 : colours);
        for (auto const& pal : d.palettes) {
            for (uint32_t c : pal) {
                uint32_t a = c >> 24, r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
                switch (d.paletteFormat) {
                // Palette entries are stored blue first, unlike the true-colour pixels below,
                // which go out alpha first.
                case SPRITE_PALETTE_8888: w.U8((int)b).U8((int)g).U8((int)r).U8((int)a); break;
                case SPRITE_PALETTE_4444: w.U16((int)((a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4))); break;
                case SPRITE_PALETTE_5515: w.U16((int)((a >= 128 ? 0x8000u : 0u) | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3))); break;
                case SPRITE_PALETTE_6505: w.U16((int)((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3))); break;
                default: break;
                }
            }
        }
        w.U16(0);
        for (size_t i = 0; i < d.modules.size(); ++i) {
            // A module without indices still writes a block of size 0, which keeps the blocks in
            // step with the modules. The two-byte size limits a block to 65535 pixels.
            Bytes const& block = i < d.moduleIndices.size() ? d.moduleIndices[i] : Bytes();
            w.U16((int)block.size()).Raw(block);
        }
    } else {
        w.I16(d.tcWidth).I16(d.tcHeight);
        for (uint32_t c : d.argb) w.U8((int)(c >> 24)).U8((int)(c >> 16) & 255).U8((int)(c >> 8) & 255).U8((int)c & 255);
    }
    return w.bytes();
}

}
