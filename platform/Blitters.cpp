/*
 * Gives each pairing of pixel formats and blending options a plain function, with the pixel loops
 * left to the templates in the pixel namespace. The blits fix the destination format as a template
 * argument and the options as bool arguments. Textured spans first turn an Image into a texture
 * description, and the paletted ones also pick a palette section and colour key. Nothing is kept
 * between calls, so the result depends only on the arguments and the memory they point to.
 */
#include "platform/Blitters.h"

#include "platform/MutableImage.h"
#include "platform/PixelKernel.h"

void BlitD8S8(void* dst, void const* src, BlitParam const* p) {
    pixel::BlitD8S8(dst, src, p);
}

void BlitD8S8K(void* dst, void const* src, BlitParam const* p) {
    pixel::BlitD8S8K(dst, src, p);
}

// For the 8-bit paletted blits the last argument is the only difference between the plain and the
// K form. The bools are positional, so a swapped value compiles and quietly selects another blit.
void BlitD16S8P(void* dst, void const* src, BlitParam const* p) {
    pixel::BlitS8P<pixel::D16>(dst, src, p, false);
}

void BlitD24S8P(void* dst, void const* src, BlitParam const* p) {
    pixel::BlitS8P<pixel::D24>(dst, src, p, false);
}

void BlitD16S8PK(void* dst, void const* src, BlitParam const* p) {
    pixel::BlitS8P<pixel::D16>(dst, src, p, true);
}

void BlitD24S8PK(void* dst, void const* src, BlitParam const* p) {
    pixel::BlitS8P<pixel::D24>(dst, src, p, true);
}

// The O forms go through BlitS8PO, which takes two flags. The first separates the K forms from the
// others; the second is false in all six.
void BlitD12S8PO(void* dst, void const* src, BlitParam const* p) {
    pixel::BlitS8PO<pixel::D12>(dst, src, p, false, false);
}

void BlitD16S8PO(void* dst, void const* src, BlitParam const* p) {
    pixel::BlitS8PO<pixel::D16>(dst, src, p, false, false);
}

void BlitD24S8PO(void* dst, void const* src, BlitParam const* p) {
    pixel::BlitS8PO<pixel::D24>(dst, src, p, false, false);
}

void BlitD12S8PKO(void* dst, void const* src, BlitParam const* p) {
    pixel::BlitS8PO<pixel::D12>(dst, src, p, true, false);
}

void BlitD16S8PKO(void* dst, void const* src, BlitParam const* p) {
    pixel::BlitS8PO<pixel::D16>(dst, src, p, true, false);
}

void BlitD24S8PKO(void* dst, void const* src, BlitParam const* p) {
    pixel::BlitS8PO<pixel::D24>(dst, src, p, true, false);
}

// The 32-bit source blits share one template, and its flag is true only in the O forms.
void BlitD12S32A(void* dst, void const* src, BlitParam const* p) {
    pixel::BlitS32A<pixel::D12>(dst, src, p, false);
}

void BlitD16S32A(void* dst, void const* src, BlitParam const* p) {
    pixel::BlitS32A<pixel::D16>(dst, src, p, false);
}

void BlitD24S32A(void* dst, void const* src, BlitParam const* p) {
    pixel::BlitS32A<pixel::D24>(dst, src, p, false);
}

void BlitD12S32AO(void* dst, void const* src, BlitParam const* p) {
    pixel::BlitS32A<pixel::D12>(dst, src, p, true);
}

void BlitD16S32AO(void* dst, void const* src, BlitParam const* p) {
    pixel::BlitS32A<pixel::D16>(dst, src, p, true);
}

void BlitD24S32AO(void* dst, void const* src, BlitParam const* p) {
    pixel::BlitS32A<pixel::D24>(dst, src, p, true);
}

// Source and destination have the same format here, so one template argument covers both. The
// first flag is set by the K forms and the second by the O forms; KO sets both.
void BlitD16S16(void* dst, void const* src, BlitParam const* p) {
    pixel::BlitSame<pixel::D16>(dst, src, p, false, false);
}

void BlitD24S24(void* dst, void const* src, BlitParam const* p) {
    pixel::BlitSame<pixel::D24>(dst, src, p, false, false);
}

void BlitD16S16K(void* dst, void const* src, BlitParam const* p) {
    pixel::BlitSame<pixel::D16>(dst, src, p, true, false);
}

void BlitD24S24K(void* dst, void const* src, BlitParam const* p) {
    pixel::BlitSame<pixel::D24>(dst, src, p, true, false);
}

void BlitD12S12O(void* dst, void const* src, BlitParam const* p) {
    pixel::BlitSame<pixel::D12>(dst, src, p, false, true);
}

void BlitD16S16O(void* dst, void const* src, BlitParam const* p) {
    pixel::BlitSame<pixel::D16>(dst, src, p, false, true);
}

void BlitD24S24O(void* dst, void const* src, BlitParam const* p) {
    pixel::BlitSame<pixel::D24>(dst, src, p, false, true);
}

void BlitD12S12KO(void* dst, void const* src, BlitParam const* p) {
    pixel::BlitSame<pixel::D12>(dst, src, p, true, true);
}

void BlitD16S16KO(void* dst, void const* src, BlitParam const* p) {
    pixel::BlitSame<pixel::D16>(dst, src, p, true, true);
}

void BlitD24S24KO(void* dst, void const* src, BlitParam const* p) {
    pixel::BlitSame<pixel::D24>(dst, src, p, true, true);
}

// Copies a square of width by width bytes as one continuous run of 32-bit words, so height and
// pitches play no part and both images must be packed without gaps. A width of 64 gives 4096
// bytes, or 1024 words. The width should be even, so that the byte count divides by 4. The product
// is formed in 64 bits to avoid overflow.
void BlitD8S8Special(void* dst, void const* src, BlitParam const* p) {
    int64_t words = static_cast<int64_t>(p->width) * p->width / 4;
    for (int64_t i = 0; i < words; ++i) {
        pixel::Store<uint32_t>(static_cast<uint8_t*>(dst) + 4 * i,
                               pixel::Load<uint32_t>(static_cast<uint8_t const*>(src) + 4 * i));
    }
}

// The palette supplies only coverage, and the drawn colour comes from the argument. The low five
// bits of the entry become an alpha from 0 to 255: the value moves up three places and its own low
// three bits fill the gap. So 31 gives 248 + 7 = 255, 16 gives 128, and 4 gives 36.
void Blit_SpecialAlphaImageIndexed(void* dst, void const* src, BlitParam const* p, unsigned colour) {
    void const* pal = p->palette;
    pixel::Blit<uint8_t, uint16_t>(dst, src, p, [pal, colour](uint8_t s, uint16_t& d) {
        uint32_t entry = pixel::Entry<uint16_t>(pal, s);
        int alpha = static_cast<int>(((entry & 31) << 3) | (entry & 7));
        d = static_cast<uint16_t>(pixel::D16::Blend(d, colour, alpha));
        return true;
    });
}

void FillRect16(void* dst, int w, int h, int pitch, unsigned colour) {
    pixel::FillRect16(dst, w, h, pitch, colour);
}
void FillRect24(void* dst, int w, int h, int pitch, unsigned colour) {
    pixel::FillRect24(dst, w, h, pitch, colour);
}
void FillRectARGB12(void* dst, int w, int h, int pitch, unsigned colour) {
    pixel::FillRectARGB12(dst, w, h, pitch, colour);
}
void FillRectARGB16(void* dst, int w, int h, int pitch, unsigned colour) {
    pixel::FillRectARGB16(dst, w, h, pitch, colour);
}
void FillRectARGB24(void* dst, int w, int h, int pitch, unsigned colour) {
    pixel::FillRectARGB24(dst, w, h, pitch, colour);
}

void DrawLine16(void* dst, int dx, int dy, int pitch, unsigned colour) {
    pixel::DrawLine16(dst, dx, dy, pitch, colour);
}
void DrawLine24(void* dst, int dx, int dy, int pitch, unsigned colour) {
    pixel::DrawLine24(dst, dx, dy, pitch, colour);
}
// Each pixel on the line is read, blended with the colour and written back, so the destination
// must already hold valid pixels.
void DrawLineARGB16(void* dst, int dx, int dy, int pitch, unsigned colour, int alpha) {
    pixel::Line<uint16_t>(dst, dx, dy, pitch, [colour, alpha](uint8_t* q) {
        pixel::Store<uint16_t>(q, static_cast<uint16_t>(pixel::D16::Blend(pixel::Load<uint16_t>(q), colour, alpha)));
    });
}
// As the 16-bit form, but each pixel is a 32-bit word: the D24 format takes four bytes in memory
// here, not three.
void DrawLineARGB24(void* dst, int dx, int dy, int pitch, unsigned colour, int alpha) {
    pixel::Line<uint32_t>(dst, dx, dy, pitch, [colour, alpha](uint8_t* q) {
        pixel::Store<uint32_t>(q, pixel::D24::Blend(pixel::Load<uint32_t>(q), colour, alpha));
    });
}

// Mixes at a fixed weight of 127, about the middle of a 0 to 255 alpha, so the old pixel still
// shows through the fill.
uint16_t FloodFillPixel(uint16_t pixel, uint16_t fill) {
    return static_cast<uint16_t>(pixel::D16::Blend(pixel, fill, 127));
}

namespace {

// A missing image or one of another depth gives a texture with null pixels instead of being read
// in the wrong format.
pixel::Texture TextureOf(Image* image, int bitsPerPixel) {
    if (image == nullptr || image->GetBitsPerPixel() != bitsPerPixel) return pixel::Texture{nullptr, 0, 0, 0};
    return pixel::Texture{image->GetPixelData(), image->GetWidth(), image->GetHeight(), image->GetPitch()};
}

// The texture's palette from entry start (of entrySize bytes), when an 8-bit index stays
// inside it.
void const* PaletteOf(Image* image, unsigned start, int entrySize) {
    auto* base = static_cast<uint8_t const*>(image ? image->GetPaletteData() : nullptr);
    // An 8-bit index can reach 255 entries past start, so 256 entries must remain. With 512
    // entries, start 256 is the last accepted and 257 gives null. The sum is made in 64 bits,
    // since a huge unsigned start would otherwise wrap to a small number and pass.
    if (base == nullptr || static_cast<int64_t>(start) + 256 > image->GetPaletteEntryNumber()) return nullptr;
    return base + static_cast<int64_t>(start) * entrySize;
}

// Reads the image without a null test, so it may only be called once TextureOf has returned
// pixels.
int KeyOf(Image* image) {
    return static_cast<int>(image->GetColorKey());
}

// Shared body of the paletted spans. A texture that is missing or not 8-bit draws nothing, and
// that early return also protects KeyOf. Palette entries are stepped by the size of the
// destination's pixel type, so the palette must be stored in that format: start 256 with 2-byte
// pixels lies 512 bytes in.
template <typename F>
void SpanPaletted(int u, int du, int v, int dv, Image* texture, void* row, int x, int count, unsigned palette,
                  int opacity) {
    pixel::Texture t = TextureOf(texture, 8);
    if (t.pixels == nullptr) return;
    void const* pal = PaletteOf(texture, palette, sizeof(typename F::Pixel));
    pixel::SpanS8PK<F>(t, pal, KeyOf(texture), opacity, u, du, v, dv, row, x, count);
}

}  // namespace

// Spans without an opacity argument pass 256, the value for full opacity, while the O forms hand
// on the caller's.
void FillHLineTD16S8PK(int u, int du, int v, int dv, Image* texture, void* row, int x, int count, unsigned palette) {
    SpanPaletted<pixel::D16>(u, du, v, dv, texture, row, x, count, palette, 256);
}
void FillHLineTD24S8PK(int u, int du, int v, int dv, Image* texture, void* row, int x, int count, unsigned palette) {
    SpanPaletted<pixel::D24>(u, du, v, dv, texture, row, x, count, palette, 256);
}
void FillHLineTD12S8PKO(int u, int du, int v, int dv, Image* texture, void* row, int x, int count, unsigned palette,
                        int opacity) {
    SpanPaletted<pixel::D12>(u, du, v, dv, texture, row, x, count, palette, opacity);
}
void FillHLineTD16S8PKO(int u, int du, int v, int dv, Image* texture, void* row, int x, int count, unsigned palette,
                        int opacity) {
    SpanPaletted<pixel::D16>(u, du, v, dv, texture, row, x, count, palette, opacity);
}
void FillHLineTD24S8PKO(int u, int du, int v, int dv, Image* texture, void* row, int x, int count, unsigned palette,
                        int opacity) {
    SpanPaletted<pixel::D24>(u, du, v, dv, texture, row, x, count, palette, opacity);
}
// The 32-bit texture has no palette, so this goes straight to the span routine and skips the
// palette and key lookup.
void FillHLineTD16S32A(int u, int du, int v, int dv, Image* texture, void* row, int x, int count) {
    pixel::SpanD16S32A(TextureOf(texture, 32), 256, u, du, v, dv, row, x, count);
}
void FillHLineTD16S32AO(int u, int du, int v, int dv, Image* texture, void* row, int x, int count, int opacity) {
    pixel::SpanD16S32A(TextureOf(texture, 32), opacity, u, du, v, dv, row, x, count);
}
