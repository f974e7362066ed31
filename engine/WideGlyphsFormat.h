#pragma once

// Layout of the wide glyph set (entry 11 of the "fonts" archive), shared by the game's
// reader (engine/WideGlyphs) and the data kit's writer. All numbers little-endian, no gaps:
//
//   u16 N   glyphs, 1 .. 65535
//   u8  H   cell height in pixels, 1 .. WIDE_GLYPH_MAX_SIDE
//   u8  0   unused
//   N x u16 character codes, strictly ascending; the last is WIDE_GLYPH_BOX_CODE, the glyph
//           shown for a character no glyph covers
//   N x u8  glyph widths in pixels, 1 .. WIDE_GLYPH_MAX_SIDE
//   N x H x u16 rows of one bit a pixel, top row first, bit 15 the leftmost column
enum {
    WIDE_GLYPH_HEADER_SIZE = 4,
    WIDE_GLYPH_MAX_SIDE = 16,
    WIDE_GLYPH_BOX_CODE = 0xFFFF,
    WIDE_GLYPH_FONTS_ENTRY = 11,
};
