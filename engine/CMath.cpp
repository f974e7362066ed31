/*
 * Fills the six lookup tables and turns floats into table indices. The constructor of g_math runs
 * Init and publishes the object as g_mathObject, so code that goes through that pointer needs it
 * built first. A separate 4097-entry table serves the integer square root at the end.
 */
#include "engine/CMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>

CMath* CMath::g_mathObject = nullptr;
CMath g_math;

namespace {

const int kTableSize = 4096;
const float kRound = 12582912.0f;  // 1.5 * 2^23: adding it leaves round(v) in the low bits

inline int LowBits(float w) {
    uint32_t bits;
    memcpy(&bits, &w, sizeof(bits));
    return (int)(bits & 0xFFF);
}

}

CMath::CMath()
    : m_sin(nullptr), m_cos(nullptr), m_tan(nullptr), m_asin(nullptr), m_acos(nullptr),
      m_atan(nullptr), m_size(kTableSize), m_roundConst(kRound) {
    g_mathObject = this;
    Init();
}

CMath::~CMath() {
    Cleanup();
    if (g_mathObject == this) {
        g_mathObject = nullptr;
    }
}

void CMath::Init() {
    m_sin = new float[kTableSize];
    m_cos = new float[kTableSize];
    m_tan = new float[kTableSize];
    m_asin = new float[kTableSize];
    m_acos = new float[kTableSize];
    m_atan = new float[kTableSize];
    for (int i = 0; i < kTableSize; ++i) {
        // Entry i stands for the angle i * 2pi / 4096, matching AngleIndex: entry 1024 holds the
        // sine of pi/2.
        double a = (double)(float)(2 * i) * 3.1415927 / 4096.0;
        m_sin[i] = (float)sin(a);
        m_cos[i] = (float)cos(a);
        m_tan[i] = (float)tan(a);
        double x = (double)(float)(2 * i) / 4096.0 - 1.0;
        m_asin[i] = (float)asin(x);
        m_acos[i] = (float)acos(x);
        m_atan[i] = (float)atan((double)i / 4096.0);
    }
}

void CMath::Cleanup() {
    delete[] m_sin;
    delete[] m_cos;
    delete[] m_tan;
    delete[] m_asin;
    delete[] m_acos;
    delete[] m_atan;
    m_sin = m_cos = m_tan = m_asin = m_acos = m_atan = nullptr;
}

int CMath::ArgumentIndex(float x) {
    // Unclamped, x = 1 would give 4096, which the 12-bit mask wraps to entry 0, the value for -1.
    const float limit = 0.99f;
    if (x > limit) x = limit;
    if (x < -limit) x = -limit;
    if (x != x) x = 0.0f;  // not a number: the middle of the table
    volatile float v = (x + 1.0f) * 2048.0f;
    float w = v + kRound;
    return LowBits(w);
}

float CMath::Sqrt(float x) const {
    double r = std::sqrt((double)x);
    if (r != r) {
        return sqrtf(x);
    }
    return (float)r;
}

unsigned short SqrtTab[4097];

namespace {
struct SqrtTabInit {
    SqrtTabInit() {
        for (int i = 0; i <= 4096; ++i) {
            double v = std::floor(1024.0 * std::sqrt((double)i) + 0.5);
            SqrtTab[i] = (unsigned short)(v > 65535.0 ? 65535.0 : v);
        }
    }
} s_sqrtTabInit;
}

unsigned int Interpolate(unsigned short const* table, unsigned int shift, unsigned int x) {
    unsigned int i = x >> shift;
    unsigned int low = x & ((1u << shift) - 1u);
    // An exact hit needs no neighbour, and the last entry has none to read.
    if (low == 0 || i >= 4096) {
        return table[i > 4096 ? 4096 : i];
    }
    int diff = (int)table[i + 1] - (int)table[i];
    return (unsigned int)((int)table[i] + ((diff * (int)low) >> shift));
}

unsigned int FSqrtI(unsigned int x) {
    // Entries hold 1024 * sqrt(i). A shift of 20 needs no scaling; 12 and 4 leave the result 16
    // and 256 times too large, hence the right shifts. For x = 65536, i is 16 and 4096 >> 4 gives
    // 256.
    if (x >= (1u << 24)) return Interpolate(SqrtTab, 20, x);
    if (x >= (1u << 16)) return Interpolate(SqrtTab, 12, x) >> 4;
    if (x >= 4096) return Interpolate(SqrtTab, 4, x) >> 8;
    return SqrtTab[x] >> 10;
}
