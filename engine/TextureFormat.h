#pragma once

// Texture stream layout, shared by the engine's reader and the data kit's writer.
//
//   offset size field (little-endian)
//   0      2    width in pixels, s16
//   2      2    height in pixels, s16
//   4      4    format, s32 (TEXFMT_*)
//   8      4    data size in bytes, s32
//   12     n    pixel data, or for TEXFMT_PVR a PVR version 2 file
//
// PVR version 2 file: a 52-byte header of thirteen u32 (PVR_HDR_* word indices), then
// the levels' data, largest first.
enum {
    TEXFMT_RGB565 = 1,
    TEXFMT_RGBA5551 = 2,
    TEXFMT_RGBA4444 = 3,
    TEXFMT_RGBA8888 = 4,
    TEXFMT_RGB888 = 5,
    TEXFMT_PVR = 6,
    TEXTURE_STREAM_HEADER_SIZE = 12,
};

enum {
    PVR_HDR_HEADER_SIZE = 0,
    PVR_HDR_HEIGHT,
    PVR_HDR_WIDTH,
    PVR_HDR_MIPMAP_COUNT,
    PVR_HDR_FLAGS,
    PVR_HDR_DATA_SIZE,
    PVR_HDR_BPP,
    PVR_HDR_RED_MASK,
    PVR_HDR_GREEN_MASK,
    PVR_HDR_BLUE_MASK,
    PVR_HDR_ALPHA_MASK,
    PVR_HDR_TAG,
    PVR_HDR_SURFACES,
    PVR_HEADER_WORDS = 13,
    PVR_HEADER_SIZE = 52,
    PVR_FLAG_MIPMAPS = 0x100,
    PVR_TYPE_4444 = 16,
    PVR_TYPE_5551 = 17,
    PVR_TYPE_8888 = 18,
    PVR_TYPE_PVRTC2 = 24,
    PVR_TYPE_PVRTC4 = 25,
};

// Largest texture side accepted from a file.
enum { TEXTURE_MAX_SIDE = 4096 };
