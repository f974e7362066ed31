/*
 * Draws pixels into 8-, 12-, 16- and 24-bit destinations: rectangle blits, fills, lines and
 * textured horizontal spans. Most functions only pick a pixel format and flags and forward to the
 * pixel namespace. The 16-bit palette, mask, brightness and alpha blits instead hand pixel::Blit a
 * lambda that takes a source value and a destination reference and returns false for a pixel it
 * leaves alone. The paletted spans share one path, which checks the image, wraps it as a texture
 * and converts its palette colours to the destination format. What a blit needs arrives in its
 * BlitParam; nothing here is kept between calls.
 */
#include "social/gfx/NuveloBlit.h"

#include <algorithm>

#include "platform/PixelKernel.h"
#include "social/gfx/NuveloImage.h"

namespace nuvelo {

using pixel::D12;
using pixel::D16;
using pixel::D24;

void BlitD8S8(void* dst, void* src, BlitParam* p) { pixel::BlitD8S8(dst, src, p); }
void BlitD8S8K(void* dst, void* src, BlitParam* p) { pixel::BlitD8S8K(dst, src, p); }
void BlitD16S8P(void* dst, void* src, BlitParam* p) { pixel::BlitS8P<D16>(dst, src, p, false); }
void BlitD24S8P(void* dst, void* src, BlitParam* p) { pixel::BlitS8P<D24>(dst, src, p, false); }
void BlitD12S8PO(void* dst, void* src, BlitParam* p) { pixel::BlitS8PO<D12>(dst, src, p, false, false); }
void BlitD16S8PO(void* dst, void* src, BlitParam* p) { pixel::BlitS8PO<D16>(dst, src, p, false, false); }
void BlitD24S8PO(void* dst, void* src, BlitParam* p) { pixel::BlitS8PO<D24>(dst, src, p, false, false); }
void BlitD24S8PK(void* dst, void* src, BlitParam* p) { pixel::BlitS8P<D24>(dst, src, p, true); }
void BlitD12S8PKO(void* dst, void* src, BlitParam* p) { pixel::BlitS8PO<D12>(dst, src, p, true, false); }
// The 16-bit form sets the last flag, where the 12- and 24-bit forms set the one before it, so the
// three calls are not copies of each other with a different format.
void BlitD16S8PKO(void* dst, void* src, BlitParam* p) { pixel::BlitS8PO<D16>(dst, src, p, false, true); }
void BlitD24S8PKO(void* dst, void* src, BlitParam* p) { pixel::BlitS8PO<D24>(dst, src, p, true, false); }
void BlitD12S32A(void* dst, void* src, BlitParam* p) { pixel::BlitS32A<D12>(dst, src, p, false); }
void BlitD16S32A(void* dst, void* src, BlitParam* p) { pixel::BlitS32A<D16>(dst, src, p, false); }
void BlitD24S32A(void* dst, void* src, BlitParam* p) { pixel::BlitS32A<D24>(dst, src, p, false); }
void BlitD12S32AO(void* dst, void* src, BlitParam* p) { pixel::BlitS32A<D12>(dst, src, p, true); }
void BlitD16S32AO(void* dst, void* src, BlitParam* p) { pixel::BlitS32A<D16>(dst, src, p, true); }
void BlitD24S32AO(void* dst, void* src, BlitParam* p) { pixel::BlitS32A<D24>(dst, src, p, true); }
void BlitD24S24(void* dst, void* src, BlitParam* p) { pixel::BlitSame<D24>(dst, src, p, false, false); }
void BlitD12S12O(void* dst, void* src, BlitParam* p) { pixel::BlitSame<D12>(dst, src, p, false, true); }
void BlitD16S16O(void* dst, void* src, BlitParam* p) { pixel::BlitSame<D16>(dst, src, p, false, true); }
void BlitD24S24O(void* dst, void* src, BlitParam* p) { pixel::BlitSame<D24>(dst, src, p, false, true); }
void BlitD16S16K(void* dst, void* src, BlitParam* p) { pixel::BlitSame<D16>(dst, src, p, true, false); }
void BlitD24S24K(void* dst, void* src, BlitParam* p) { pixel::BlitSame<D24>(dst, src, p, true, false); }
void BlitD12S12KO(void* dst, void* src, BlitParam* p) { pixel::BlitSame<D12>(dst, src, p, true, true); }
void BlitD16S16KO(void* dst, void* src, BlitParam* p) { pixel::BlitSame<D16>(dst, src, p, true, true); }
void BlitD24S24KO(void* dst, void* src, BlitParam* p) { pixel::BlitSame<D24>(dst, src, p, true, true); }

// Red and blue are doubled so that all three channels share the 0 to 63 scale and one formula
// serves them. A positive k moves a channel k sixteenths of the way to 63, a negative one towards
// 0, and 0 changes nothing. For 0x8410 each channel is 32; k = 8 gives 32 + 8 * 31 / 16 = 47,
// which packs to 0xBDF7.
uint16_t Brighten565(uint16_t c, int k) {
    int channels[3] = {(c & 0xF800) >> 10, (c & 0x07E0) >> 5, (c & 0x1F) * 2};
    for (int& ch : channels) {
        if (k >= 1) {
            ch += k * (63 - ch) / 16;
        } else if (k < 0) {
            // The division truncates towards zero, so very dark channels may not move: 1 with k =
            // -8 adds -8 / 16 = 0 and stays 1.
            ch += k * ch / 16;
        }
        // Beyond +-16 sixteenths a channel would spill into its neighbour.
        ch = std::max(0, std::min(63, ch));
    }
    // Red and blue drop the extra low bit to return to five bits; green keeps its six.
    return static_cast<uint16_t>(((channels[0] >> 1) << 11) | (channels[1] << 5) | (channels[2] >> 1));
}

// Palette colour keyed on the colour itself (the key), brightened by k.
void BlitD16S8PK(void* dst, void* src, BlitParam* p) {
    // Only unbrightened drawing continues below; the other function applies the same key test and
    // then the brightness.
    if (p->brightness != 0) {
        BlitD16S8PB(dst, src, p);
        return;
    }
    void const* pal = p->palette;
    // The key is compared as 32 bits with a 16-bit colour, so a key above 0xFFFF matches no entry
    // and no pixel is skipped. Different indices holding the key colour are all skipped.
    uint32_t key = static_cast<uint32_t>(p->colorKey);
    pixel::Blit<uint8_t, uint16_t, true>(dst, src, p, [pal, key](uint8_t s, uint16_t& d) {
        uint16_t c = pixel::Entry<uint16_t>(pal, s);
        if (c == key) return false;
        d = c;
        return true;
    });
}

// The key is tested against the palette colour before brightening, so the same key works for every
// k, and a colour that becomes equal to the key through brightening is still drawn.
void BlitD16S8PB(void* dst, void* src, BlitParam* p) {
    void const* pal = p->palette;
    uint32_t key = static_cast<uint32_t>(p->colorKey);
    int k = p->brightness;
    pixel::Blit<uint8_t, uint16_t, true>(dst, src, p, [pal, key, k](uint8_t s, uint16_t& d) {
        uint16_t c = pixel::Entry<uint16_t>(pal, s);
        if (c == key) return false;
        d = Brighten565(c, k);
        return true;
    });
}

namespace {

// The palette colour blended over the destination by the mask byte of the same source
// pixel, then brightened by k when it is not 0.
void BlitMasked(void* dst, void* src, BlitParam* p, int k) {
    void const* pal = p->palette;
    uint8_t const* mask = p->alphaMask;
    // Without a mask nothing is drawn, rather than drawing the pixels opaque.
    if (mask == nullptr) return;
    int const w = p->width;
    // The lambda is not told its position, so these counters track it. They rely on one call per
    // pixel, row by row, with w calls to a row.
    int col = 0, row = 0;
    int const pitch = p->srcPitch;
    pixel::Blit<uint8_t, uint16_t>(dst, src, p, [&](uint8_t s, uint16_t& d) {
        // The mask is laid out with the source's pitch. With w = 3 and pitch = 4 the fourth call
        // reads mask[4], passing over the padding byte at 3. The product is taken in 64 bits so
        // that it cannot overflow int.
        int a = mask[static_cast<int64_t>(row) * pitch + col];
        if (++col == w) {
            col = 0;
            ++row;
        }
        uint16_t c = static_cast<uint16_t>(D16::Blend(d, pixel::Entry<uint16_t>(pal, s), a));
        // Brightening comes after the blend, so it also acts on the destination's share of the
        // colour.
        d = k != 0 ? Brighten565(c, k) : c;
        return true;
    });
}

}  // namespace

void BlitD16S8A(void* dst, void* src, BlitParam* p) {
    if (p->brightness != 0) {
        BlitD16S8AB(dst, src, p);
        return;
    }
    BlitMasked(dst, src, p, 0);
}

void BlitD16S8AB(void* dst, void* src, BlitParam* p) { BlitMasked(dst, src, p, p->brightness); }

void BlitD16S16(void* dst, void* src, BlitParam* p) { BlitD16S16In2Byte(dst, src, p); }

void BlitD16S16In2Byte(void* dst, void* src, BlitParam* p) {
    // Only a step of one 16-bit pixel, forwards or backwards, is accepted; with another step
    // nothing is drawn.
    if (p->xStep != 2 && p->xStep != -2) return;
    pixel::Blit<uint16_t, uint16_t, true>(dst, src, p, [](uint16_t s, uint16_t& d) {
        d = s;
        return true;
    });
}

// Plain copy two pixels at a time, forwards only: unlike the two-byte version it draws nothing for
// a step of -2. With w = 5 it copies pairs at x = 0 and 2, then the single pixel at x = 4.
void BlitD16S16In4Byte(void* dst, void* src, BlitParam* p) {
    if (p->xStep != 2) return;
    auto* d = static_cast<uint8_t*>(dst);
    auto* s = static_cast<uint8_t const*>(src);
    int const w = p->width;
    for (int y = 0; y < p->height; ++y) {
        int x = 0;
        for (; x + 2 <= w; x += 2) pixel::Store<uint32_t>(d + 2 * x, pixel::Load<uint32_t>(s + 2 * x));
        if (x < w) pixel::Store<uint16_t>(d + 2 * x, pixel::Load<uint16_t>(s + 2 * x));
        // Both steps are in bytes and run from row start to row start, since s and d do not move
        // within a row.
        s += p->srcPitch;
        d += p->rowStep;
    }
}

// RGBA4444 over RGB565 by the 4-bit alpha: each channel moves alpha / 15 of the way.
void BlitD16S16A(void* dst, void* src, BlitParam* p) {
    pixel::Blit<uint16_t, uint16_t>(dst, src, p, [](uint16_t s, uint16_t& d) {
        int a = s & 15;
        // The masks leave each 4-bit channel already scaled to its 565 field: red and blue doubled
        // (0 to 30), green times four (0 to 60). Full source white therefore lands on 30, 60, 30
        // and not on 31, 63, 31.
        int sr = (s >> 11) & 30, sg = (s >> 6) & 60, sb = (s >> 3) & 30;
        int dr = (d >> 11) & 31, dg = (d >> 5) & 63, db = d & 31;
        // Alpha 0 keeps the destination and 15 replaces it. Results stay between the two inputs,
        // so no channel can spill when packed. With a = 5, red 31 moving to 0 becomes 31 - 155 /
        // 15 = 21.
        dr += a * (sr - dr) / 15;
        dg += a * (sg - dg) / 15;
        db += a * (sb - db) / 15;
        d = static_cast<uint16_t>((dr << 11) | (dg << 5) | db);
        return true;
    });
}

void FillRect16(void* dst, int w, int h, int pitch, unsigned colour) { pixel::FillRect16(dst, w, h, pitch, colour); }
void FillRect24(void* dst, int w, int h, int pitch, unsigned colour) { pixel::FillRect24(dst, w, h, pitch, colour); }
void FillRectARGB12(void* dst, int w, int h, int pitch, unsigned colour) {
    pixel::FillRectARGB12(dst, w, h, pitch, colour);
}
void FillRectARGB16(void* dst, int w, int h, int pitch, unsigned colour) {
    pixel::FillRectARGB16(dst, w, h, pitch, colour);
}
void FillRectARGB24(void* dst, int w, int h, int pitch, unsigned colour) {
    pixel::FillRectARGB24(dst, w, h, pitch, colour);
}

void DrawLine16(unsigned short* dst, int dx, int dy, int rowStep, unsigned colour) {
    pixel::DrawLine16(dst, dx, dy, rowStep, colour);
}
void DrawLine24(unsigned int* dst, int dx, int dy, int rowStep, unsigned colour) {
    pixel::DrawLine24(dst, dx, dy, rowStep, colour);
}

namespace {

// A null image or one of another depth yields an empty texture with null pixels, so its data is
// not read with the wrong pixel size.
pixel::Texture TextureOf(CNuveloImage* image, int bitsPerPixel) {
    if (image == nullptr || image->GetBitsPerPixel() != bitsPerPixel) return pixel::Texture{nullptr, 0, 0, 0};
    return pixel::Texture{image->GetPixelData(), image->GetWidth(), image->GetHeight(), image->GetPitch()};
}

// The overlay's indexed images keep RGB565 palettes whatever the destination: an entry is
// read as 16 bits and widened (each channel's top bits repeated into its low bits) or
// narrowed to the destination's format.
uint32_t From565(D16, uint16_t c) { return c; }
// The first parameter only selects the overload. Each channel keeps its top four bits: 0x8410
// becomes 0x888.
uint32_t From565(D12, uint16_t c) {
    return (((c >> 12) & 15u) << 8) | (((c >> 7) & 15u) << 4) | ((c >> 1) & 15u);
}
// Repeating the top bits makes full channels reach 255 (31 gives 248 | 7) while 0 stays 0. For
// example 0x8410 becomes 0x848284.
uint32_t From565(D24, uint16_t c) {
    uint32_t r = (c >> 11) & 31u, g = (c >> 5) & 63u, b = c & 31u;
    return (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
}

// Draws one span from an 8-bit image. The palette argument is an offset in entries, not a palette
// number: with two palettes 256 selects the second, and 257 is refused because its 256 entries
// would run past the end.
template <typename F>
void SpanPaletted(int u, int du, int v, int dv, CNuveloImage* image, void* line, int x, int count, unsigned palette,
                  unsigned opacity) {
    // The cast also yields null for a null image, so this check protects the uses of image further
    // down.
    auto* indexed = dynamic_cast<CNuveloIndexedImage*>(image);
    if (indexed == nullptr || indexed->GetPaletteData() == nullptr) return;
    pixel::Texture t = TextureOf(image, 8);
    // 256 entries from entry palette on must lie inside the palettes.
    if (static_cast<int64_t>(palette) + 256 > static_cast<int64_t>(indexed->GetPaletteCount()) * 256) return;
    uint16_t const* pal = indexed->GetPaletteData() + palette;
    // Here the key is a palette index, compared with the source byte before the lookup, unlike
    // BlitD16S8PK, which compares the colour.
    int const key = static_cast<int>(image->GetColorKey());
    // Opacity runs from 0 to 256 and larger values are capped. At 256 the colour is stored
    // directly, without a blend.
    int const weight = static_cast<int>(std::min(opacity, 256u));
    using E = typename F::Pixel;
    pixel::Span<uint8_t, E>(t, u, du, v, dv, line, x, count, [=](uint8_t s, E& d) {
        if (s == key) return false;
        uint32_t c = From565(F{}, pal[s]);
        d = weight >= 256 ? static_cast<E>(c) : static_cast<E>(F::Blend(d, c, weight));
        return true;
    });
}

}  // namespace

// The forms without an opacity argument pass 256, which takes the direct store.
void FillHLineTD16S8PK(int u, int du, int v, int dv, CNuveloImage* image, void* line, int x, int count,
                       unsigned palette) {
    SpanPaletted<D16>(u, du, v, dv, image, line, x, count, palette, 256);
}
void FillHLineTD24S8PK(int u, int du, int v, int dv, CNuveloImage* image, void* line, int x, int count,
                       unsigned palette) {
    SpanPaletted<D24>(u, du, v, dv, image, line, x, count, palette, 256);
}
void FillHLineTD12S8PKO(int u, int du, int v, int dv, CNuveloImage* image, void* line, int x, int count,
                        unsigned palette, unsigned opacity) {
    SpanPaletted<D12>(u, du, v, dv, image, line, x, count, palette, opacity);
}
void FillHLineTD16S8PKO(int u, int du, int v, int dv, CNuveloImage* image, void* line, int x, int count,
                        unsigned palette, unsigned opacity) {
    SpanPaletted<D16>(u, du, v, dv, image, line, x, count, palette, opacity);
}
void FillHLineTD24S8PKO(int u, int du, int v, int dv, CNuveloImage* image, void* line, int x, int count,
                        unsigned palette, unsigned opacity) {
    SpanPaletted<D24>(u, du, v, dv, image, line, x, count, palette, opacity);
}
void FillHLineTD16S32A(int u, int du, int v, int dv, CNuveloImage* image, void* line, int x, int count) {
    pixel::SpanD16S32A(TextureOf(image, 32), 256, u, du, v, dv, line, x, count);
}
// The cap is applied while opacity is still unsigned, so a huge value becomes 256 and not a
// negative int. At 256 this makes the same call as FillHLineTD16S32A.
void FillHLineTD16S32AO(int u, int du, int v, int dv, CNuveloImage* image, void* line, int x, int count,
                        unsigned opacity) {
    pixel::SpanD16S32A(TextureOf(image, 32), static_cast<int>(std::min(opacity, 256u)), u, du, v, dv, line, x,
                       count);
}

}  // namespace nuvelo
