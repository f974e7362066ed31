#pragma once

// Sprite resource layout, shared by the sprite loader and the data kit's writer.
// All numbers little-endian, no gaps:
//
//   u16 unused, s32 flags (SPRITE_WIDE_INDICES selects 16-bit indices), u16 NM
//   NM modules:          u16 x, u16 y, u16 w, u16 h
//   u16 NFM, NFM frame-modules: index (u16 wide / u8), s16 ox, s16 oy, u8 flags
//   u16 NF,  NF frames:         frame-module count (u16 wide / u8), u16 first
//   u16 NAF, NAF anim frames:   u8 frame, u8 time, s16 ox, s16 oy, u8 flags
//   u16 NA,  NA animations:     u8 length, u16 first anim frame
//   when NM >= 1: u8 pixel format, then its pixel section:
//     indexed: u16 palette format, u8 palettes, u8 colours (0 = 256), the colours,
//              u16 unused, NM blocks of (u16 n, n palette indices)
//     true colour: s16 W, s16 H, W * H pixels of bytes A, R, G, B
enum {
    SPRITE_WIDE_INDICES = (int)0x80808080,
    SPRITE_PIXELS_INDEXED = 0,
    SPRITE_PIXELS_8888 = 1,
    SPRITE_PIXELS_4444 = 2,
    SPRITE_PIXELS_565 = 3,
    SPRITE_PALETTE_8888 = 0x8888,
    SPRITE_PALETTE_4444 = 0x4444,
    SPRITE_PALETTE_5515 = 0x5515,
    SPRITE_PALETTE_6505 = 0x6505,
    SPRITE_TRANSPARENT_565 = 0xF81F,
    // Frame-module flag bits: bits 6-7 carry index bits 8-9; 0x10 names a frame.
    SPRITE_FM_FRAME = 0x10,
    SPRITE_INDEX_HIGH_BITS = 0xC0,
};

// Largest atlas side a sprite may need.
enum { SPRITE_MAX_ATLAS_SIDE = 4096 };
