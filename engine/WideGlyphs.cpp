/*
 * Keeps a set of one-bit glyphs in memory and draws them through a texture that serves as a cache
 * of cells. Load checks and copies the set; Paint asks CellOf for the glyph's cell, which calls
 * WriteCell when the glyph is not in the texture, and then adds a quad to the 2D batch. m_cellOf
 * and m_glyphIn map glyphs to cells and back, and have to change together.
 */
#include "engine/WideGlyphs.h"

#include <algorithm>
#include <cstring>

#include "engine/GLDispatch.h"
#include "engine/OGL2D.h"
#include "engine/Texture.h"
#include "engine/WideGlyphsFormat.h"
#include "platform/System.h"

WideGlyphs::~WideGlyphs() { ForgetTexture(); }

bool WideGlyphs::Load(uint8_t const* data, int size) {
    // Clearing first means a refused set leaves the object empty rather than holding the old
    // glyphs.
    Clear();
    if (data == nullptr || size < WIDE_GLYPH_HEADER_SIZE) {
        System::Println("WideGlyphs::Load: no glyph set");
        return false;
    }
    int const count = data[0] | data[1] << 8;
    int const height = data[2];
    // Each glyph takes two bytes of code, one of width and two per row: at height 12 that is 27
    // bytes, so three glyphs need 81 after the header. The size must match exactly.
    uint64_t const needed = WIDE_GLYPH_HEADER_SIZE + static_cast<uint64_t>(count) * (3 + 2 * static_cast<uint64_t>(height));
    if (count < 1 || height < 1 || height > WIDE_GLYPH_MAX_SIDE || needed != static_cast<uint64_t>(size)) {
        System::Println("WideGlyphs::Load: a set of %d glyphs %d high does not fit its %d bytes", count, height, size);
        return false;
    }
    // The data holds three arrays one after another, not one record per glyph: all the codes, all
    // the widths, then all the rows.
    uint8_t const* codes = data + WIDE_GLYPH_HEADER_SIZE;
    uint8_t const* widths = codes + 2 * count;
    uint8_t const* rows = widths + count;
    m_codes.resize(static_cast<size_t>(count));
    m_widths.assign(widths, widths + count);
    m_rows.resize(static_cast<size_t>(count) * static_cast<size_t>(height));
    for (int i = 0; i < count; ++i) {
        m_codes[static_cast<size_t>(i)] = static_cast<uint16_t>(codes[2 * i] | codes[2 * i + 1] << 8);
    }
    for (size_t i = 0; i < m_rows.size(); ++i) m_rows[i] = static_cast<uint16_t>(rows[2 * i] | rows[2 * i + 1] << 8);
    // The box must come last, since Box() returns the last index. Strictly rising codes rule out
    // duplicates and are what the binary search in Find relies on.
    bool ok = m_codes.back() == WIDE_GLYPH_BOX_CODE;
    for (int i = 0; ok && i < count; ++i) {
        ok = m_widths[static_cast<size_t>(i)] >= 1 && m_widths[static_cast<size_t>(i)] <= WIDE_GLYPH_MAX_SIDE &&
             (i == 0 || m_codes[static_cast<size_t>(i - 1)] < m_codes[static_cast<size_t>(i)]);
    }
    if (!ok) {
        System::Println("WideGlyphs::Load: codes out of order, a width out of range or no missing-glyph box");
        Clear();
        return false;
    }
    m_height = height;
    m_cellOf.assign(static_cast<size_t>(count), -1);
    return true;
}

void WideGlyphs::Clear() {
    ForgetTexture();
    m_codes.clear();
    m_widths.clear();
    m_rows.clear();
    m_cellOf.clear();
    m_height = 0;
}

void WideGlyphs::ForgetTexture() {
    if (m_texture != 0) g_gl.DeleteTextures(1, &m_texture);
    m_texture = 0;
    // The cells start out as 0, which would name glyph 0; Load gets here through Clear, so they
    // read as empty before the first paint.
    std::fill(std::begin(m_glyphIn), std::end(m_glyphIn), static_cast<int16_t>(-1));
    std::fill(std::begin(m_drawn), std::end(m_drawn), false);
    std::fill(m_cellOf.begin(), m_cellOf.end(), static_cast<int16_t>(-1));
    m_hand = 0;
}

// Binary search over the codes without the last one. The box's own code gives -1 as well, so
// callers reach that glyph through Box().
int WideGlyphs::Find(unsigned short code) const {
    if (m_codes.size() < 2 || code == WIDE_GLYPH_BOX_CODE) return -1;
    auto const end = m_codes.end() - 1;  // the box is no character's own glyph
    auto const at = std::lower_bound(m_codes.begin(), end, code);
    return at != end && *at == code ? static_cast<int>(at - m_codes.begin()) : -1;
}

int WideGlyphs::Width(int glyph) const {
    if (glyph < 0 || glyph >= static_cast<int>(m_widths.size())) return 0;
    return m_widths[static_cast<size_t>(glyph)];
}

// Returns the glyph's cell, giving it one first if needed. The index is not checked here; Paint
// has done so.
int WideGlyphs::CellOf(int glyph) {
    int cell = m_cellOf[static_cast<size_t>(glyph)];
    if (cell >= 0) return cell;
    // The clock: a cell drawn since the hand's last pass gets one more turn.
    while (m_drawn[m_hand]) {
        m_drawn[m_hand] = false;
        m_hand = (m_hand + 1) % kCells;
    }
    cell = m_hand;
    m_hand = (m_hand + 1) % kCells;
    if (m_glyphIn[cell] >= 0) {
        OGL2DFlush();   // quads waiting in the batch may still show the glyph leaving
        // The glyph that loses its cell is written again when it is next painted.
        m_cellOf[static_cast<size_t>(m_glyphIn[cell])] = -1;
    }
    WriteCell(cell, glyph);
    m_glyphIn[cell] = static_cast<int16_t>(glyph);
    m_cellOf[static_cast<size_t>(glyph)] = static_cast<int16_t>(cell);
    return cell;
}

void WideGlyphs::WriteCell(int cell, int glyph) {
    // The texture is made on the first write, so Load needs no GL texture. Nearest filtering
    // blends in no texels from neighbouring cells and needs no mipmaps; the null pointer reserves
    // storage without filling it.
    if (m_texture == 0) {
        g_gl.GenTextures(1, &m_texture);
        BindTextureDirect(m_texture);
        g_gl.TexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        g_gl.TexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        g_gl.TexParameterx(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        g_gl.TexParameterx(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        TexEnvModulateDirect();
        g_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kCacheSide, kCacheSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    // White ink, clear elsewhere; the whole cell, so nothing of the glyph before remains.
    static uint8_t texels[kCellSide * kCellSide * 4];
    memset(texels, 0, sizeof texels);
    uint16_t const* rows = &m_rows[static_cast<size_t>(glyph) * static_cast<size_t>(m_height)];
    // Bit 15 is the leftmost texel: a row of 0xC000 inks x = 0 and x = 1.
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < kCellSide; ++x)
            if (rows[y] & (0x8000u >> x)) memset(texels + (y * kCellSide + x) * 4, 0xFF, 4);
    BindTextureDirect(m_texture);
    g_gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // 512 / 16 gives 32 cells a row, so cell 33 is column 1, row 1 and starts at texel (16, 16).
    int const perRow = kCacheSide / kCellSide;
    g_gl.TexSubImage2D(GL_TEXTURE_2D, 0, (cell % perRow) * kCellSide, (cell / perRow) * kCellSide, kCellSide, kCellSide,
                       GL_RGBA, GL_UNSIGNED_BYTE, texels);
}

void WideGlyphs::Paint(int glyph, int x, int y, int rgb, float alpha, int shader) {
    if (glyph < 0 || glyph >= static_cast<int>(m_codes.size())) return;
    // Has to come before the bind: it may draw the waiting batch, bind the texture directly, or
    // create it, and m_texture is 0 until then.
    int const cell = CellOf(glyph);
    // Spares the cell when the replacement hand next passes.
    m_drawn[cell] = true;
    OGL2DBindTexture(m_texture, kCacheSide, kCacheSide);
    OGL2DSetShader(shader);
    int const perRow = kCacheSide / kCellSide;
    float const u = static_cast<float>((cell % perRow) * kCellSide) / kCacheSide;
    float const v = static_cast<float>((cell / perRow) * kCellSide) / kCacheSide;
    float const w = static_cast<float>(Width(glyph)), h = static_cast<float>(m_height);
    // Only the glyph's own part of the cell is mapped, one texel to one unit: a width of 8 spans 8
    // / 512 = 0.015625.
    float const du = w / kCacheSide, dv = h / kCacheSide;
    // Corners run top left, top right, bottom right, bottom left, and uv follows the same order.
    float xyz[12] = {static_cast<float>(x),     static_cast<float>(y),     0.0f, static_cast<float>(x) + w,
                     static_cast<float>(y),     0.0f,                      static_cast<float>(x) + w,
                     static_cast<float>(y) + h, 0.0f,                      static_cast<float>(x),
                     static_cast<float>(y) + h, 0.0f};
    float uv[8] = {u, v, u + du, v, u + du, v + dv, u, v + dv};
    // As unsigned, -1 has all bits set, so red, green and blue all come out as 255; 0xFF8000 gives
    // 255, 128, 0.
    unsigned int const c = static_cast<unsigned int>(rgb);
    unsigned char rgba[16];
    for (int i = 0; i < 4; ++i) {
        rgba[i * 4] = static_cast<unsigned char>((c >> 16) & 0xFF);
        rgba[i * 4 + 1] = static_cast<unsigned char>((c >> 8) & 0xFF);
        rgba[i * 4 + 2] = static_cast<unsigned char>(c & 0xFF);
        // The fraction is cut off: an opacity of 0.5 gives 127. Values are expected between 0 and
        // 1.
        rgba[i * 4 + 3] = static_cast<unsigned char>(static_cast<int>(alpha * 255.0f));
    }
    OGL2DClearMatrix();
    OGL2DAddModule(xyz, uv, rgba, 0);
}
