/*
 * Turns one level of PVRTC data into RGBA pixels. Decode checks the byte count against LevelSize
 * before it reads any block, then lays a power-of-two block grid over the level. For each pixel it
 * blends the A and B colours of the four surrounding blocks, takes a weight of 0 to 8 from the
 * modulation data and mixes the two blends by it. Block lookups wrap at the grid's edges, so
 * opposite borders of a texture influence each other.
 */
#include "engine/PvrtcDecoder.h"

#include <cstring>

namespace Pvrtc {

namespace {

struct Colour {
    int r, g, b, a;
};

inline uint32_t Word(uint8_t const* p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

// Repeats the top bits in the freed low ones so that full scale stays full: 31 becomes 248 | 7 =
// 255, and 16 becomes 128 | 4 = 132.
inline int Expand5(int v) { return (v << 3) | (v >> 2); }
inline int Expand4(int v) { return v * 17; }
inline int Expand3(int v) { return (v << 5) | (v << 2) | (v >> 1); }

Colour ColourA(uint32_t w) {
    Colour c;
    if (w & 0x8000u) {
        c.r = Expand5((int)(w >> 10) & 31);
        c.g = Expand5((int)(w >> 5) & 31);
        // Bit 0 of the word is the modulation-mode flag, so blue has only 4 bits here; its top bit
        // is repeated to make 5, which takes 15 to 31 and 8 to 17.
        int b4 = (int)(w >> 1) & 15;
        c.b = Expand5((b4 << 1) | (b4 >> 3));
        c.a = 255;
    } else {
        // The 3-bit alpha is doubled to 4 bits, so it ends at 14 * 17 = 238; only the opaque form
        // gives 255.
        c.a = Expand4(((int)(w >> 12) & 7) << 1);
        c.r = Expand4((int)(w >> 8) & 15);
        c.g = Expand4((int)(w >> 4) & 15);
        c.b = Expand3((int)(w >> 1) & 7);
    }
    return c;
}

Colour ColourB(uint32_t w) {
    Colour c;
    if (w & 0x80000000u) {
        c.r = Expand5((int)(w >> 26) & 31);
        c.g = Expand5((int)(w >> 21) & 31);
        c.b = Expand5((int)(w >> 16) & 31);
        c.a = 255;
    } else {
        c.a = Expand4(((int)(w >> 28) & 7) << 1);
        c.r = Expand4((int)(w >> 24) & 15);
        c.g = Expand4((int)(w >> 20) & 15);
        c.b = Expand4((int)(w >> 16) & 15);
    }
    return c;
}

int Log2(int v) {
    int n = 0;
    while ((1 << n) < v) ++n;
    return n;
}

// Morton index of block (x, y): y in the even bits, x in the odd bits while both have
// bits left, then the remaining high bits of the longer side.
uint32_t BlockIndex(int x, int y, int xBlocks, int yBlocks) {
    int minBits = Log2(xBlocks < yBlocks ? xBlocks : yBlocks);
    uint32_t index = 0;
    for (int bit = 0; bit < minBits; ++bit) {
        index |= (uint32_t)((y >> bit) & 1) << (2 * bit);
        index |= (uint32_t)((x >> bit) & 1) << (2 * bit + 1);
    }
    // On an 8 x 2 grid, block (5, 1) has one interleaved bit from each side, giving 3; the rest, 5
    // >> 1 = 2, goes above them: 3 + 8 = 11.
    int rest = xBlocks > yBlocks ? (x >> minBits) : (y >> minBits);
    index |= (uint32_t)rest << (2 * minBits);
    return index;
}

bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

}

uint32_t LevelSize(int width, int height, int bpp) {
    if (width < 1 || height < 1 || (bpp != 2 && bpp != 4)) {
        return 0;
    }
    // The smallest level still holds 2 x 2 blocks: a 1 x 1 texture takes 32 bytes at either depth.
    int w = width, h = height < 8 ? 8 : height;
    if (bpp == 2) {
        w = w < 16 ? 16 : w;
    } else {
        w = w < 8 ? 8 : w;
    }
    return (uint32_t)(((uint64_t)bpp * (uint64_t)h * (uint64_t)w + 7) / 8);
}

bool Decode(uint8_t const* data, uint32_t dataSize, int width, int height, int bpp, uint8_t* out) {
    if (data == nullptr || out == nullptr || (bpp != 2 && bpp != 4) || width < 1 || height < 1 ||
        width > 4096 || height > 4096) {
        return false;
    }
    if (dataSize < LevelSize(width, height, bpp)) {
        return false;
    }
    const int blockW = bpp == 2 ? 8 : 4;
    const int blockH = 4;
    int padW = width < 2 * blockW ? 2 * blockW : width;
    int padH = height < 2 * blockH ? 2 * blockH : height;
    // The layout is defined for power-of-two sizes; round other sizes up for the block grid.
    while (!IsPowerOfTwo(padW)) ++padW;
    while (!IsPowerOfTwo(padH)) ++padH;
    int xBlocks = padW / blockW;
    int yBlocks = padH / blockH;
    uint32_t blockCount = dataSize / 8;

    auto block = [&](int bx, int by, uint32_t& mod, uint32_t& col) -> bool {
        // A remainder keeps the sign of its dividend, so the grid size is added before the second
        // one: column -1 of 4 becomes 3.
        bx = ((bx % xBlocks) + xBlocks) % xBlocks;
        by = ((by % yBlocks) + yBlocks) % yBlocks;
        uint32_t index = BlockIndex(bx, by, xBlocks, yBlocks);
        // Sizes that are not powers of two can index beyond the blocks supplied. Zero words, which
        // decode to transparent black, replace a read past the end.
        if (index >= blockCount) {
            mod = 0;
            col = 0;
            return false;
        }
        mod = Word(data + index * 8);
        col = Word(data + index * 8 + 4);
        return true;
    };

    // Modulation weight (in eighths) of pixel (lx, ly) inside its block; -1 marks a
    // punch-through pixel (weight 4, alpha 0).
    auto weight4 = [](uint32_t mod, uint32_t col, int lx, int ly) -> int {
        int v = (int)(mod >> (2 * (ly * 4 + lx))) & 3;
        if (col & 1u) {
            static const int punch[4] = {0, 4, -1, 8};
            return punch[v];
        }
        static const int std4[4] = {0, 3, 5, 8};
        return std4[v];
    };

    auto weight2Stored = [&](int px, int py) -> int {
        uint32_t mod, col;
        block(px >> 3, py >> 2, mod, col);
        int lx = px & 7, ly = py & 3;
        if (!(col & 1u)) {
            return ((mod >> (ly * 8 + lx)) & 1u) ? 8 : 0;
        }
        // Checkerboard: only pixels with (lx + ly) even carry 2-bit values.
        int slot = (ly * 8 + lx) >> 1;
        static const int std4[4] = {0, 3, 5, 8};
        return std4[(mod >> (2 * slot)) & 3u];
    };

    // With the mode bit set, pixels with lx + ly odd take the mean of their neighbours. Block
    // sides are even, so a neighbour across a block border also has lx + ly even, and
    // weight2Stored reads it by its own block's mode.
    auto weight2 = [&](int px, int py) -> int {
        uint32_t mod, col;
        block(px >> 3, py >> 2, mod, col);
        int lx = px & 7, ly = py & 3;
        if (!(col & 1u) || ((lx + ly) & 1) == 0) {
            return weight2Stored(px, py);
        }
        int wrapX = padW, wrapY = padH;
        auto at = [&](int x, int y) { return weight2Stored((x + wrapX) % wrapX, (y + wrapY) % wrapY); };
        int left = at(px - 1, py), right = at(px + 1, py);
        int up = at(px, py - 1), down = at(px, py + 1);
        // Bit 0 narrows the mean to one pair of neighbours, and bit 20 then picks the vertical
        // pair over the horizontal.
        if (mod & 1u) {
            if (mod & (1u << 20)) {
                return (up + down + 1) / 2;
            }
            return (left + right + 1) / 2;
        }
        return (left + right + up + down + 2) / 4;
    };

    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
            // Endpoint colours are centred in their blocks: interpolate between the four
            // block centres around the pixel.
            int sx = px - blockW / 2, sy = py - blockH / 2;
            // Rounds down, not toward zero: at 4 bpp px = 0 gives sx = -2, which must fall in
            // block -1 with fx = 2.
            int bx0 = sx >= 0 ? sx / blockW : -((-sx + blockW - 1) / blockW);
            int by0 = sy >= 0 ? sy / blockH : -((-sy + blockH - 1) / blockH);
            int fx = sx - bx0 * blockW;
            int fy = sy - by0 * blockH;
            int sumA[4] = {0, 0, 0, 0}, sumB[4] = {0, 0, 0, 0};
            for (int j = 0; j < 2; ++j) {
                for (int i = 0; i < 2; ++i) {
                    uint32_t mod, col;
                    block(bx0 + i, by0 + j, mod, col);
                    int wx = i == 0 ? blockW - fx : fx;
                    int wy = j == 0 ? blockH - fy : fy;
                    int wgt = wx * wy;
                    Colour a = ColourA(col), b = ColourB(col);
                    sumA[0] += a.r * wgt; sumA[1] += a.g * wgt; sumA[2] += a.b * wgt; sumA[3] += a.a * wgt;
                    sumB[0] += b.r * wgt; sumB[1] += b.g * wgt; sumB[2] += b.b * wgt; sumB[3] += b.a * wgt;
                }
            }
            // The four bilinear weights add up to exactly this.
            int total = blockW * blockH;
            int m;
            bool punch = false;
            if (bpp == 4) {
                uint32_t mod, col;
                block(px >> 2, py >> 2, mod, col);
                m = weight4(mod, col, px & 3, py & 3);
                if (m < 0) {
                    m = 4;
                    punch = true;
                }
            } else {
                m = weight2(px, py);
            }
            uint8_t* o = out + ((size_t)py * (size_t)width + (size_t)px) * 4;
            for (int c = 0; c < 4; ++c) {
                int a = (sumA[c] + total / 2) / total;
                int b = (sumB[c] + total / 2) / total;
                // Weight 3 between 0 and 255 gives (765 + 4) / 8 = 96.
                int v = (a * (8 - m) + b * m + 4) / 8;
                o[c] = (uint8_t)(v < 0 ? 0 : (v > 255 ? 255 : v));
            }
            if (punch) {
                o[3] = 0;
            }
        }
    }
    return true;
}

}
