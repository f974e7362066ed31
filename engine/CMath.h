#pragma once

#include <cstdint>
#include <cstring>

// Table-driven trigonometry over a 4096-step circle, in radians. One instance, g_math,
// built by a static initialiser before main; its six tables (16 KB each) live for the
// whole program. Lookups cost a multiply, an add, a mask and a load: the index trick
// needs IEEE single arithmetic exactly as written (no contraction, no fast-math).
class CMath {
public:
    CMath();
    ~CMath();

    void Init();
    void Cleanup();

    float Sin(float r) const { return m_sin[AngleIndex(r)]; }
    float Cos(float r) const { return m_cos[AngleIndex(r)]; }
    float Tan(float r) const { return m_tan[AngleIndex(r)]; }
    void SinCos(float r, float& s, float& c) const {
        int k = AngleIndex(r);
        s = m_sin[k];
        c = m_cos[k];
    }
    // The argument is clamped to +-0.99 first, so results stay within about +-82 degrees.
    float Asin(float x) const { return m_asin[ArgumentIndex(x)]; }
    float Acos(float x) const { return m_acos[ArgumentIndex(x)]; }
    float Sqrt(float x) const;
    float InvSqrt(float x) const { return 1.0f / Sqrt(x); }
    float Atan(float) const { return 0.0f; }
    float Atan2(float, float) const { return 0.0f; }

    // round(r * 4096 / 2pi) modulo 4096; valid for |r| below about 6434 radians. (Inline:
    // every turn and particle takes some a frame.)
    static int AngleIndex(float r) {
        volatile float v = r * 651.8986f;  // the float nearest 4096 / 2pi
        float w = v + 12582912.0f;          // 1.5 * 2^23: adding it leaves round(v) in the low bits
        uint32_t bits;
        std::memcpy(&bits, &w, sizeof(bits));
        return static_cast<int>(bits & 0xFFF);
    }
    // round((clamp(x, -0.99, 0.99) + 1) * 2048).
    static int ArgumentIndex(float x);

    // Table access for diagnostics and tests.
    float const* SinTable() const { return m_sin; }
    float const* CosTable() const { return m_cos; }
    float const* AsinTable() const { return m_asin; }
    float const* AcosTable() const { return m_acos; }

    int GetTableSize() const { return m_size; }
    float GetRoundingConstant() const { return m_roundConst; }

    static CMath* g_mathObject;

private:
    float* m_sin;
    float* m_cos;
    float* m_tan;
    float* m_asin;
    float* m_acos;
    float* m_atan;
    int m_size;          // 4096
    float m_roundConst;  // 1.5 * 2^23
};

extern CMath g_math;

// Integer square root by table; kept for completeness, nothing in the game calls it.
extern unsigned short SqrtTab[4097];
unsigned int Interpolate(unsigned short const* table, unsigned int shift, unsigned int x);
unsigned int FSqrtI(unsigned int x);
