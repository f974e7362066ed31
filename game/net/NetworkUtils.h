#pragma once
#include "engine/C3DVector.h"

// Byte-order helpers of the multiplayer wire format. Every field is little-endian on the
// wire whatever the host's order. Writers put the value at `out` and return the position
// after it; readers take the value at `in` (the caller steps over its width). No
// alignment is assumed and nothing is checked: callers bound the positions first.
class NetworkUtils {
public:
    static bool IsBigEndian();

    static unsigned char* StreamFrom_u8(unsigned char* out, unsigned char value);
    static unsigned char* StreamFrom_s8(unsigned char* out, signed char value);
    static unsigned char* StreamFrom_bool(unsigned char* out, bool value);   // 1 or 0
    static unsigned char* StreamFrom_u16(unsigned char* out, unsigned short value);
    static unsigned char* StreamFrom_s16(unsigned char* out, short value);
    static unsigned char* StreamFrom_u32(unsigned char* out, unsigned int value);
    static unsigned char* StreamFrom_s32(unsigned char* out, int value);
    static unsigned char* StreamFrom_float(unsigned char* out, float value);
    static unsigned char* StreamFrom_C3DVector(unsigned char* out, C3DVector const& value);

    static unsigned char StreamTo_u8(unsigned char const* in);
    static signed char StreamTo_s8(unsigned char const* in);
    static bool StreamTo_bool(unsigned char const* in);                      // any non-zero byte
    static unsigned short StreamTo_u16(unsigned char const* in);
    static short StreamTo_s16(unsigned char const* in);
    static unsigned int StreamTo_u32(unsigned char const* in);
    static int StreamTo_s32(unsigned char const* in);
    static float StreamTo_float(unsigned char const* in);
    static C3DVector StreamTo_C3DVector(unsigned char const* in);
};
