#pragma once
#include <cstdint>
#include <vector>

// The glyphs of characters beyond a game font's own (other scripts, punctuation, symbols),
// one set shared by every font, and the box shown for a character none covers. Glyphs are
// kept as one-bit rows (engine/WideGlyphsFormat.h) and drawn through a 512 x 512 texture of
// 1,024 cells of 16 x 16 texels that fills on demand: a glyph not in a cell is written into
// the least recently drawn one (the 2D batch is drawn first when that cell held a glyph).
// Allocates at Load only; lives as long as the program (a refused set is empty: the fonts
// then draw nothing for those characters, as before).
class WideGlyphs {
public:
    enum { kCacheSide = 512, kCellSide = 16, kCells = (kCacheSide / kCellSide) * (kCacheSide / kCellSide) };

    WideGlyphs() = default;
    ~WideGlyphs();
    WideGlyphs(WideGlyphs const&) = delete;
    WideGlyphs& operator=(WideGlyphs const&) = delete;

    // Takes a copy of the set; false (logged, the set empty) when it does not add up.
    bool Load(uint8_t const* data, int size);
    void Clear();
    bool Ready() const { return !m_codes.empty(); }

    // The glyph of a character, or -1; Box() is the glyph for characters without one (-1
    // while the set is empty).
    int Find(unsigned short code) const;
    int Box() const { return Ready() ? static_cast<int>(m_codes.size()) - 1 : -1; }
    int Width(int glyph) const;
    int Height() const { return m_height; }

    // Adds the glyph to the 2D batch with its top-left corner at (x, y), its ink tinted rgb
    // (-1: white) at the given opacity, through shader. The batch's texture is the cache's
    // afterwards: a caller drawing from its own texture binds it again.
    void Paint(int glyph, int x, int y, int rgb, float alpha, int shader);
    // The GL context is gone with the texture: the cells are made again on the next paint.
    void ForgetTexture();

private:
    int CellOf(int glyph);
    void WriteCell(int cell, int glyph);

    std::vector<uint16_t> m_codes;
    std::vector<uint8_t> m_widths;
    std::vector<uint16_t> m_rows;     // m_height a glyph
    std::vector<int16_t> m_cellOf;    // per glyph, -1 when in no cell
    int m_height = 0;
    int16_t m_glyphIn[kCells] = {};   // per cell, -1 when empty
    bool m_drawn[kCells] = {};        // drawn since the replacement hand last passed
    int m_hand = 0;
    unsigned int m_texture = 0;
};
