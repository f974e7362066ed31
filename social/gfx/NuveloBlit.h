#pragma once
// The overlay's pixel layer for contexts that draw into images in memory: blitters (Blit, D
// and the destination's bits, S and the source's bits; P palette, K colour key, O opacity,
// A per-pixel alpha, B brightness), fills, lines and textured span writers. The GL context
// replaces every operation that leads here; the shared pixel rules are in
// platform/PixelKernel.h.
#include <cstdint>

namespace nuvelo {

class CNuveloImage;

// What every blitter reads, filled by the caller.
struct BlitParam {
    int16_t width;
    int16_t height;
    uint16_t opacity;          // 0..256 (256: the source only)
    int16_t srcPitch;          // bytes from one source row to the next
    int16_t xStep;             // bytes from one destination pixel to the next along a row
    int16_t rowStep;           // bytes from one destination row start to the next
    void const* palette;       // 16-bit entries for D12/D16, 32-bit for D24
    uint8_t const* alphaMask;  // one byte per source pixel, laid out like the source
    int32_t colorKey;          // a palette index or a colour, per member
    int32_t brightness;        // sixteenths: 16 white, -16 black
};

void BlitD8S8(void* dst, void* src, BlitParam* p);
void BlitD8S8K(void* dst, void* src, BlitParam* p);
void BlitD16S8P(void* dst, void* src, BlitParam* p);
void BlitD24S8P(void* dst, void* src, BlitParam* p);
void BlitD12S8PO(void* dst, void* src, BlitParam* p);
void BlitD16S8PO(void* dst, void* src, BlitParam* p);
void BlitD24S8PO(void* dst, void* src, BlitParam* p);
void BlitD16S8PK(void* dst, void* src, BlitParam* p);
void BlitD16S8PB(void* dst, void* src, BlitParam* p);
void BlitD24S8PK(void* dst, void* src, BlitParam* p);
void BlitD12S8PKO(void* dst, void* src, BlitParam* p);
void BlitD16S8PKO(void* dst, void* src, BlitParam* p);
void BlitD24S8PKO(void* dst, void* src, BlitParam* p);
void BlitD16S8A(void* dst, void* src, BlitParam* p);
void BlitD16S8AB(void* dst, void* src, BlitParam* p);
void BlitD12S32A(void* dst, void* src, BlitParam* p);
void BlitD16S32A(void* dst, void* src, BlitParam* p);
void BlitD24S32A(void* dst, void* src, BlitParam* p);
void BlitD12S32AO(void* dst, void* src, BlitParam* p);
void BlitD16S32AO(void* dst, void* src, BlitParam* p);
void BlitD24S32AO(void* dst, void* src, BlitParam* p);
void BlitD16S16(void* dst, void* src, BlitParam* p);
// Only x steps of +-2 bytes (a negative one mirrors the row); other steps copy nothing.
void BlitD16S16In2Byte(void* dst, void* src, BlitParam* p);
// Two pixels per 32-bit word; only an x step of +2 bytes copies (a negative one nothing).
void BlitD16S16In4Byte(void* dst, void* src, BlitParam* p);
void BlitD16S16A(void* dst, void* src, BlitParam* p);
void BlitD24S24(void* dst, void* src, BlitParam* p);
void BlitD12S12O(void* dst, void* src, BlitParam* p);
void BlitD16S16O(void* dst, void* src, BlitParam* p);
void BlitD24S24O(void* dst, void* src, BlitParam* p);
void BlitD16S16K(void* dst, void* src, BlitParam* p);
void BlitD24S24K(void* dst, void* src, BlitParam* p);
void BlitD12S12KO(void* dst, void* src, BlitParam* p);
void BlitD16S16KO(void* dst, void* src, BlitParam* p);
void BlitD24S24KO(void* dst, void* src, BlitParam* p);

// An RGB565 colour brightened (k > 0) or darkened (k < 0) by k sixteenths on 6-bit channels.
uint16_t Brighten565(uint16_t colour, int k);

void FillRect16(void* dst, int w, int h, int pitch, unsigned colour);
void FillRect24(void* dst, int w, int h, int pitch, unsigned colour);
void FillRectARGB12(void* dst, int w, int h, int pitch, unsigned colour);
void FillRectARGB16(void* dst, int w, int h, int pitch, unsigned colour);
void FillRectARGB24(void* dst, int w, int h, int pitch, unsigned colour);

void DrawLine16(unsigned short* dst, int dx, int dy, int rowStep, unsigned colour);
void DrawLine24(unsigned int* dst, int dx, int dy, int rowStep, unsigned colour);

// count pixels of the row line from column x, each the texel at (u >> 12, v >> 12) of the
// image, u += du, v += dv. The palettised members read an indexed image's palettes from
// entry palette on and skip the image's colour key; texels outside the image draw nothing.
void FillHLineTD16S8PK(int u, int du, int v, int dv, CNuveloImage* image, void* line, int x, int count,
                       unsigned palette);
void FillHLineTD24S8PK(int u, int du, int v, int dv, CNuveloImage* image, void* line, int x, int count,
                       unsigned palette);
void FillHLineTD12S8PKO(int u, int du, int v, int dv, CNuveloImage* image, void* line, int x, int count,
                        unsigned palette, unsigned opacity);
void FillHLineTD16S8PKO(int u, int du, int v, int dv, CNuveloImage* image, void* line, int x, int count,
                        unsigned palette, unsigned opacity);
void FillHLineTD24S8PKO(int u, int du, int v, int dv, CNuveloImage* image, void* line, int x, int count,
                        unsigned palette, unsigned opacity);
void FillHLineTD16S32A(int u, int du, int v, int dv, CNuveloImage* image, void* line, int x, int count);
void FillHLineTD16S32AO(int u, int du, int v, int dv, CNuveloImage* image, void* line, int x, int count,
                        unsigned opacity);

}  // namespace nuvelo
