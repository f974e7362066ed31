#pragma once
// Software pixel functions for 8-, 12-, 16- and 24-bit destinations (names: Blit, D and the
// destination's bits, S and the source's bits, then P palette, K colour key, O opacity, A
// per-pixel alpha): rectangle blits, fills, lines and textured horizontal spans. The pixel
// rules themselves are in platform/PixelKernel.h.
#include <cstdint>

class Image;

// What every blit reads, filled by the caller.
struct BlitParam {
    uint16_t width;      // source pixels per row
    uint16_t height;     // rows
    uint16_t opacity;    // 0..255, O variants
    int16_t srcPitch;    // bytes from one source row to the next
    int16_t xStep;       // bytes from one source column's destination to the next
    int16_t rowStep;     // bytes from one source row's destination to the next
    void const* palette; // 16-bit entries for 12/16-bit destinations, 32-bit for 24-bit ones
    int colorKey;        // the source value the K variants skip
};

void BlitD8S8(void* dst, void const* src, BlitParam const* p);
void BlitD8S8K(void* dst, void const* src, BlitParam const* p);
void BlitD16S8P(void* dst, void const* src, BlitParam const* p);
void BlitD24S8P(void* dst, void const* src, BlitParam const* p);
void BlitD16S8PK(void* dst, void const* src, BlitParam const* p);
void BlitD24S8PK(void* dst, void const* src, BlitParam const* p);
void BlitD12S8PO(void* dst, void const* src, BlitParam const* p);
void BlitD16S8PO(void* dst, void const* src, BlitParam const* p);
void BlitD24S8PO(void* dst, void const* src, BlitParam const* p);
void BlitD12S8PKO(void* dst, void const* src, BlitParam const* p);
void BlitD16S8PKO(void* dst, void const* src, BlitParam const* p);
void BlitD24S8PKO(void* dst, void const* src, BlitParam const* p);
void BlitD12S32A(void* dst, void const* src, BlitParam const* p);
void BlitD16S32A(void* dst, void const* src, BlitParam const* p);
void BlitD24S32A(void* dst, void const* src, BlitParam const* p);
void BlitD12S32AO(void* dst, void const* src, BlitParam const* p);
void BlitD16S32AO(void* dst, void const* src, BlitParam const* p);
void BlitD24S32AO(void* dst, void const* src, BlitParam const* p);
void BlitD16S16(void* dst, void const* src, BlitParam const* p);
void BlitD24S24(void* dst, void const* src, BlitParam const* p);
void BlitD16S16K(void* dst, void const* src, BlitParam const* p);
void BlitD24S24K(void* dst, void const* src, BlitParam const* p);
void BlitD12S12O(void* dst, void const* src, BlitParam const* p);
void BlitD16S16O(void* dst, void const* src, BlitParam const* p);
void BlitD24S24O(void* dst, void const* src, BlitParam const* p);
void BlitD12S12KO(void* dst, void const* src, BlitParam const* p);
void BlitD16S16KO(void* dst, void const* src, BlitParam const* p);
void BlitD24S24KO(void* dst, void const* src, BlitParam const* p);
// Width x width / 4 32-bit words copied straight from src to dst, without steps.
void BlitD8S8Special(void* dst, void const* src, BlitParam const* p);
// The colour (RGB565) blended into each pixel by the alpha the palette entry of the source
// index gives: ((entry & 31) << 3) | (entry & 7).
void Blit_SpecialAlphaImageIndexed(void* dst, void const* src, BlitParam const* p, unsigned colour);
// A pixel moved 127/256 of the way toward the fill colour (RGB565).
uint16_t FloodFillPixel(uint16_t pixel, uint16_t fill);

// Fills: destination, width, height, pitch in bytes, colour (native, or ARGB for the ARGB ones).
void FillRect16(void* dst, int w, int h, int pitch, unsigned colour);
void FillRect24(void* dst, int w, int h, int pitch, unsigned colour);
void FillRectARGB12(void* dst, int w, int h, int pitch, unsigned colour);
void FillRectARGB16(void* dst, int w, int h, int pitch, unsigned colour);
void FillRectARGB24(void* dst, int w, int h, int pitch, unsigned colour);

// Lines from dst by (dx, dy) pixels; pitch in bytes; the ARGB ones blend by alpha (0..255).
void DrawLine16(void* dst, int dx, int dy, int pitch, unsigned colour);
void DrawLine24(void* dst, int dx, int dy, int pitch, unsigned colour);
void DrawLineARGB16(void* dst, int dx, int dy, int pitch, unsigned colour, int alpha);
void DrawLineARGB24(void* dst, int dx, int dy, int pitch, unsigned colour, int alpha);

// Textured spans: count pixels of the destination row from column x, each the texel at
// (v >> 12, u >> 12) of the texture, u += du, v += dv; palette = first palette entry used.
// Texels outside the texture draw nothing.
void FillHLineTD16S8PK(int u, int du, int v, int dv, Image* texture, void* row, int x, int count, unsigned palette);
void FillHLineTD24S8PK(int u, int du, int v, int dv, Image* texture, void* row, int x, int count, unsigned palette);
void FillHLineTD12S8PKO(int u, int du, int v, int dv, Image* texture, void* row, int x, int count,
                        unsigned palette, int opacity);
void FillHLineTD16S8PKO(int u, int du, int v, int dv, Image* texture, void* row, int x, int count,
                        unsigned palette, int opacity);
void FillHLineTD24S8PKO(int u, int du, int v, int dv, Image* texture, void* row, int x, int count,
                        unsigned palette, int opacity);
void FillHLineTD16S32A(int u, int du, int v, int dv, Image* texture, void* row, int x, int count);
void FillHLineTD16S32AO(int u, int du, int v, int dv, Image* texture, void* row, int x, int count, int opacity);
