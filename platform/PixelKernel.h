#pragma once
// The per-pixel rules shared by the platform's software blitters and the overlay's pixel
// layer: the blit loop, channel blends on masked fields, palette lookups, fills, Bresenham
// lines and textured spans. Both callers hand in a parameter record with the same member
// names (width, height, opacity, srcPitch, xStep, rowStep, palette, colorKey); the formats:
//   D8/S8   one byte, a palette index        D12/S12  16-bit 0x0RGB
//   D16/S16 16-bit RGB565                    D24/S24  32-bit 0x00RRGGBB
//   S32     32-bit ARGB (alpha in the top byte)
// Pixels are read and written through memcpy: destinations are byte blocks of any type.
#include <cstdint>
#include <cstring>

namespace pixel {

template <typename T>
inline T Load(void const* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T>
inline void Store(void* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

// One channel field under its mask moved toward the source by a / 256, on the fields as
// they stand (no unpacking): d + (a * (s - d)) >> 8, masked again.
inline uint32_t BlendField(uint32_t d, uint32_t s, int a, uint32_t mask) {
    int64_t df = static_cast<int64_t>(d & mask);
    int64_t sf = static_cast<int64_t>(s & mask);
    return static_cast<uint32_t>(df + ((a * (sf - df)) >> 8)) & mask;
}

struct D12 {
    using Pixel = uint16_t;
    static uint32_t Blend(uint32_t d, uint32_t s, int a) {
        return BlendField(d, s, a, 0xF00) | BlendField(d, s, a, 0x0F0) | BlendField(d, s, a, 0x00F);
    }
    static uint32_t FromArgb(uint32_t s) {
        return (((s >> 20) & 15) << 8) | (((s >> 12) & 15) << 4) | ((s >> 4) & 15);
    }
};

struct D16 {
    using Pixel = uint16_t;
    static uint32_t Blend(uint32_t d, uint32_t s, int a) {
        return BlendField(d, s, a, 0xF800) | BlendField(d, s, a, 0x07E0) | BlendField(d, s, a, 0x001F);
    }
    static uint32_t FromArgb(uint32_t s) {
        return (((s >> 19) & 31) << 11) | (((s >> 10) & 63) << 5) | ((s >> 3) & 31);
    }
};

struct D24 {
    using Pixel = uint32_t;
    static uint32_t Blend(uint32_t d, uint32_t s, int a) {
        return BlendField(d, s, a, 0xFF0000) | BlendField(d, s, a, 0x00FF00) | BlendField(d, s, a, 0x0000FF);
    }
    static uint32_t FromArgb(uint32_t s) { return s & 0xFFFFFFu; }
};

// The loop every blitter shares: height rows of width pixels; op(source, destination)
// returns false to leave the destination pixel alone. With Unroll the inner loop takes four
// pixels a step, then the rest (same result).
template <typename S, typename D, bool Unroll = false, typename P, typename Op>
inline void Blit(void* dst, void const* src, P const* p, Op op) {
    auto* d = static_cast<uint8_t*>(dst);
    auto* s = static_cast<uint8_t const*>(src);
    int const w = p->width;
    int const h = p->height;
    int const xStep = p->xStep;
    auto one = [&]() {
        D out = Load<D>(d);
        if (op(Load<S>(s), out)) Store<D>(d, out);
        s += sizeof(S);
        d += xStep;
    };
    for (int y = 0; y < h; ++y) {
        int x = 0;
        if (Unroll) {
            for (; x + 4 <= w; x += 4) {
                one();
                one();
                one();
                one();
            }
        }
        for (; x < w; ++x) one();
        s += p->srcPitch - w * static_cast<int>(sizeof(S));
        d += p->rowStep - w * xStep;
    }
}

template <typename E>
inline E Entry(void const* palette, uint32_t index) {
    return Load<E>(static_cast<uint8_t const*>(palette) + index * sizeof(E));
}

// ---- the members both callers give the same rule

template <typename P>
void BlitD8S8(void* dst, void const* src, P const* p) {
    Blit<uint8_t, uint8_t, true>(dst, src, p, [](uint8_t s, uint8_t& d) {
        d = s;
        return true;
    });
}

template <typename P>
void BlitD8S8K(void* dst, void const* src, P const* p) {
    int key = p->colorKey;
    Blit<uint8_t, uint8_t>(dst, src, p, [key](uint8_t s, uint8_t& d) {
        if (s == key) return false;
        d = s;
        return true;
    });
}

// Index through the palette; keyed: the key index is skipped.
template <typename F, typename P>
void BlitS8P(void* dst, void const* src, P const* p, bool keyed) {
    using E = typename F::Pixel;
    void const* pal = p->palette;
    int key = p->colorKey;
    Blit<uint8_t, E, true>(dst, src, p, [pal, key, keyed](uint8_t s, E& d) {
        if (keyed && s == key) return false;
        d = Entry<E>(pal, s);
        return true;
    });
}

// Index through the palette, blended by the record's opacity; keyed on the index or on the
// palette colour.
template <typename F, typename P>
void BlitS8PO(void* dst, void const* src, P const* p, bool keyOnIndex, bool keyOnColour) {
    using E = typename F::Pixel;
    void const* pal = p->palette;
    int key = p->colorKey;
    int a = p->opacity;
    Blit<uint8_t, E>(dst, src, p, [=](uint8_t s, E& d) {
        if (keyOnIndex && s == key) return false;
        uint32_t c = Entry<E>(pal, s);
        if (keyOnColour && c == static_cast<uint32_t>(key)) return false;
        d = static_cast<E>(F::Blend(d, c, a));
        return true;
    });
}

// ARGB source blended by its alpha (times the opacity, >> 8, with withOpacity).
template <typename F, typename P>
void BlitS32A(void* dst, void const* src, P const* p, bool withOpacity) {
    using E = typename F::Pixel;
    int o = p->opacity;
    Blit<uint32_t, E>(dst, src, p, [=](uint32_t s, E& d) {
        int a = static_cast<int>(s >> 24);
        if (withOpacity) a = (a * o) >> 8;
        d = static_cast<E>(F::Blend(d, F::FromArgb(s), a));
        return true;
    });
}

// Same format: copy, keyed copy, blended by the opacity, keyed and blended.
template <typename F, typename P>
void BlitSame(void* dst, void const* src, P const* p, bool keyed, bool blended) {
    using E = typename F::Pixel;
    E key = static_cast<E>(p->colorKey);
    int a = p->opacity;
    Blit<E, E>(dst, src, p, [=](E s, E& d) {
        if (keyed && s == key) return false;
        d = blended ? static_cast<E>(F::Blend(d, s, a)) : s;
        return true;
    });
}

// ---- fills (pitch in bytes)

inline void FillRect16(void* dst, int w, int h, int pitch, unsigned colour) {
    auto* row = static_cast<uint8_t*>(dst);
    uint16_t c = static_cast<uint16_t>(colour);
    uint32_t twice = (static_cast<uint32_t>(c) << 16) | c;
    bool pairs = (reinterpret_cast<uintptr_t>(dst) & 3) == 0 && (w & 1) == 0;
    for (int y = 0; y < h; ++y, row += pitch) {
        if (pairs) {
            int x = 0;
            for (; x + 8 <= w; x += 8) {
                for (int k = 0; k < 4; ++k) Store<uint32_t>(row + 2 * x + 4 * k, twice);
            }
            for (; x < w; x += 2) Store<uint32_t>(row + 2 * x, twice);
        } else {
            for (int x = 0; x < w; ++x) Store<uint16_t>(row + 2 * x, c);
        }
    }
}

inline void FillRect24(void* dst, int w, int h, int pitch, unsigned colour) {
    auto* row = static_cast<uint8_t*>(dst);
    for (int y = 0; y < h; ++y, row += pitch) {
        int x = 0;
        for (; x + 4 <= w; x += 4) {
            for (int k = 0; k < 4; ++k) Store<uint32_t>(row + 4 * (x + k), colour);
        }
        for (; x < w; ++x) Store<uint32_t>(row + 4 * x, colour);
    }
}

// Each channel scaled by (256 - a) / 256 plus the colour's 8-bit channel times a, cut to the
// destination's width; a = the colour's top byte.
inline uint32_t MixArgb16(uint32_t d, uint32_t colour) {
    uint32_t a = colour >> 24, keep = 256 - a;
    uint32_t r = ((((d >> 11) & 31) * keep) >> 8) + ((a * ((colour >> 16) & 0xFF)) >> 11);
    uint32_t g = ((((d >> 5) & 63) * keep) >> 8) + ((a * ((colour >> 8) & 0xFF)) >> 10);
    uint32_t b = (((d & 31) * keep) >> 8) + ((a * (colour & 0xFF)) >> 11);
    return (r << 11) | (g << 5) | b;
}

inline uint32_t MixArgb12(uint32_t d, uint32_t colour) {
    uint32_t a = colour >> 24, keep = 256 - a;
    uint32_t r = ((((d >> 8) & 15) * keep) >> 8) + ((a * ((colour >> 16) & 0xFF)) >> 12);
    uint32_t g = ((((d >> 4) & 15) * keep) >> 8) + ((a * ((colour >> 8) & 0xFF)) >> 12);
    uint32_t b = (((d & 15) * keep) >> 8) + ((a * (colour & 0xFF)) >> 12);
    return (r << 8) | (g << 4) | b;
}

inline uint32_t MixArgb24(uint32_t d, uint32_t colour) {
    uint32_t a = colour >> 24, keep = 256 - a;
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t c = ((((d >> shift) & 0xFF) * keep) >> 8) + ((a * ((colour >> shift) & 0xFF)) >> 8);
        out |= c << shift;
    }
    return out;
}

template <typename E, uint32_t (*Mix)(uint32_t, uint32_t)>
inline void FillArgb(void* dst, int w, int h, int pitch, unsigned colour) {
    auto* row = static_cast<uint8_t*>(dst);
    for (int y = 0; y < h; ++y, row += pitch) {
        for (int x = 0; x < w; ++x) {
            uint8_t* q = row + x * static_cast<int>(sizeof(E));
            Store<E>(q, static_cast<E>(Mix(Load<E>(q), colour)));
        }
    }
}

inline void FillRectARGB12(void* dst, int w, int h, int pitch, unsigned colour) {
    FillArgb<uint16_t, MixArgb12>(dst, w, h, pitch, colour);
}
inline void FillRectARGB16(void* dst, int w, int h, int pitch, unsigned colour) {
    FillArgb<uint16_t, MixArgb16>(dst, w, h, pitch, colour);
}
inline void FillRectARGB24(void* dst, int w, int h, int pitch, unsigned colour) {
    FillArgb<uint32_t, MixArgb24>(dst, w, h, pitch, colour);
}

// ---- lines: Bresenham over the destination's memory from dst by (dx, dy) pixels; the
// longer axis is the major one, max(|dx|, |dy|) + 1 pixels.
template <typename E, typename Put>
inline void Line(void* dst, int dx, int dy, int rowStep, Put put) {
    auto* q = static_cast<uint8_t*>(dst);
    int adx = dx < 0 ? -dx : dx;
    int ady = dy < 0 ? -dy : dy;
    int xs = dx < 0 ? -static_cast<int>(sizeof(E)) : static_cast<int>(sizeof(E));
    int ys = dy < 0 ? -rowStep : rowStep;
    int major = adx, minor = ady, majorStep = xs, minorStep = ys;
    if (ady > adx) {
        major = ady;
        minor = adx;
        majorStep = ys;
        minorStep = xs;
    }
    int err = 2 * minor - major;
    for (int i = 0; i <= major; ++i) {
        put(q);
        if (err >= 0) {
            err -= 2 * major;
            q += minorStep;
        }
        q += majorStep;
        err += 2 * minor;
    }
}

inline void DrawLine16(void* dst, int dx, int dy, int rowStep, unsigned colour) {
    uint16_t c = static_cast<uint16_t>(colour);
    Line<uint16_t>(dst, dx, dy, rowStep, [c](uint8_t* q) { Store<uint16_t>(q, c); });
}

inline void DrawLine24(void* dst, int dx, int dy, int rowStep, unsigned colour) {
    Line<uint32_t>(dst, dx, dy, rowStep, [colour](uint8_t* q) { Store<uint32_t>(q, colour); });
}

// ---- textured spans: count pixels from column x of a destination row, each the texel at
// (u >> 12, v >> 12) of a texture, u and v stepped by du and dv (12-bit fixed point).
// Texels outside the texture draw nothing.
struct Texture {
    uint8_t const* pixels;
    int width, height, pitch;
};

template <typename S, typename E, typename Op>
inline void Span(Texture const& t, int u, int du, int v, int dv, void* line, int x, int count, Op op) {
    if (t.pixels == nullptr || line == nullptr || count <= 0) return;
    auto* q = static_cast<uint8_t*>(line) + static_cast<int64_t>(x) * static_cast<int>(sizeof(E));
    int64_t uu = u, vv = v;
    for (int i = 0; i < count; ++i, q += sizeof(E), uu += du, vv += dv) {
        int64_t col = uu >> 12, row = vv >> 12;
        if (col < 0 || row < 0 || col >= t.width || row >= t.height) continue;
        S s = Load<S>(t.pixels + row * t.pitch + col * static_cast<int>(sizeof(S)));
        E d = Load<E>(q);
        if (op(s, d)) Store<E>(q, d);
    }
}

// Palettised texels, the key index skipped; blended by the opacity, or stored as they are
// when opacity is 256 or more.
template <typename F>
inline void SpanS8PK(Texture const& t, void const* pal, int key, int opacity, int u, int du, int v, int dv,
                     void* line, int x, int count) {
    using E = typename F::Pixel;
    if (pal == nullptr) return;
    Span<uint8_t, E>(t, u, du, v, dv, line, x, count, [=](uint8_t s, E& d) {
        if (s == key) return false;
        uint32_t c = Entry<E>(pal, s);
        d = opacity >= 256 ? static_cast<E>(c) : static_cast<E>(F::Blend(d, c, opacity));
        return true;
    });
}

// ARGB texels into RGB565 by their alpha (times the opacity >> 8 when below 256).
inline void SpanD16S32A(Texture const& t, int opacity, int u, int du, int v, int dv, void* line, int x,
                        int count) {
    Span<uint32_t, uint16_t>(t, u, du, v, dv, line, x, count, [=](uint32_t s, uint16_t& d) {
        int a = static_cast<int>(s >> 24);
        if (opacity < 256) a = (a * opacity) >> 8;
        d = static_cast<uint16_t>(D16::Blend(d, D16::FromArgb(s), a));
        return true;
    });
}

}  // namespace pixel
