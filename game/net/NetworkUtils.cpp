/*
 * Turns integers, bools, floats and vectors into little-endian bytes and back. The wider types
 * lean on the unsigned 16-bit and 32-bit routines: signed values are cast, floats travel as raw
 * bits, and a vector is three floats in a row. A writer hands back the advanced pointer, so calls
 * can be chained, while a reader returns the value and must be given the matching offset. Reading
 * therefore has to repeat the order and widths used for writing.
 */
#include "game/net/NetworkUtils.h"

#include <cstdint>
#include <cstring>

// Looks at the lowest-addressed byte of an int holding 1: a little-endian host has 1 there, a
// big-endian host 0.
bool NetworkUtils::IsBigEndian() {
    static int const s_probe = 1;
    unsigned char first;
    memcpy(&first, &s_probe, 1);
    return first == 0;
}

// The shifts below produce and consume little-endian bytes on hosts of either order, so
// the host's own order never reaches the wire.

unsigned char* NetworkUtils::StreamFrom_u8(unsigned char* out, unsigned char value) {
    out[0] = value;
    return out + 1;
}

unsigned char* NetworkUtils::StreamFrom_s8(unsigned char* out, signed char value) {
    out[0] = static_cast<unsigned char>(value);
    return out + 1;
}

unsigned char* NetworkUtils::StreamFrom_bool(unsigned char* out, bool value) {
    out[0] = value ? 1 : 0;
    return out + 1;
}

unsigned char* NetworkUtils::StreamFrom_u16(unsigned char* out, unsigned short value) {
    out[0] = static_cast<unsigned char>(value & 0xFF);
    out[1] = static_cast<unsigned char>(value >> 8);
    return out + 2;
}

unsigned char* NetworkUtils::StreamFrom_s16(unsigned char* out, short value) {
    // The cast wraps modulo 65536, so -2 travels as 0xFFFE, bytes FE FF, and StreamTo_s16 turns it
    // back.
    return StreamFrom_u16(out, static_cast<unsigned short>(value));
}

unsigned char* NetworkUtils::StreamFrom_u32(unsigned char* out, unsigned int value) {
    out[0] = static_cast<unsigned char>(value & 0xFF);
    out[1] = static_cast<unsigned char>((value >> 8) & 0xFF);
    out[2] = static_cast<unsigned char>((value >> 16) & 0xFF);
    out[3] = static_cast<unsigned char>(value >> 24);
    return out + 4;
}

unsigned char* NetworkUtils::StreamFrom_s32(unsigned char* out, int value) {
    return StreamFrom_u32(out, static_cast<unsigned int>(value));
}

unsigned char* NetworkUtils::StreamFrom_float(unsigned char* out, float value) {
    uint32_t bits;
    // Copies the bit pattern; a plain cast would convert the number. 1.0f is 0x3F800000 and goes
    // out as 00 00 80 3F.
    memcpy(&bits, &value, 4);
    return StreamFrom_u32(out, bits);
}

unsigned char* NetworkUtils::StreamFrom_C3DVector(unsigned char* out, C3DVector const& value) {
    out = StreamFrom_float(out, value.x);
    out = StreamFrom_float(out, value.y);
    return StreamFrom_float(out, value.z);
}

unsigned char NetworkUtils::StreamTo_u8(unsigned char const* in) {
    return in[0];
}

signed char NetworkUtils::StreamTo_s8(unsigned char const* in) {
    return static_cast<signed char>(in[0]);
}

bool NetworkUtils::StreamTo_bool(unsigned char const* in) {
    return in[0] != 0;
}

unsigned short NetworkUtils::StreamTo_u16(unsigned char const* in) {
    return static_cast<unsigned short>(in[0] | (in[1] << 8));
}

short NetworkUtils::StreamTo_s16(unsigned char const* in) {
    return static_cast<short>(StreamTo_u16(in));
}

unsigned int NetworkUtils::StreamTo_u32(unsigned char const* in) {
    // Each byte is widened to unsigned before its shift, since a top byte of 0x80 or more would
    // otherwise reach the sign bit of an int.
    return static_cast<unsigned int>(in[0]) | (static_cast<unsigned int>(in[1]) << 8) |
           (static_cast<unsigned int>(in[2]) << 16) | (static_cast<unsigned int>(in[3]) << 24);
}

int NetworkUtils::StreamTo_s32(unsigned char const* in) {
    return static_cast<int>(StreamTo_u32(in));
}

float NetworkUtils::StreamTo_float(unsigned char const* in) {
    uint32_t bits = StreamTo_u32(in);
    float value;
    memcpy(&value, &bits, 4);
    return value;
}

C3DVector NetworkUtils::StreamTo_C3DVector(unsigned char const* in) {
    // Fixed offsets make the result independent of the order in which the arguments are evaluated.
    return C3DVector(StreamTo_float(in), StreamTo_float(in + 4), StreamTo_float(in + 8));
}
