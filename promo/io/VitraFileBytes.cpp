/*
 * Assembles 32-bit values byte by byte, so the host's byte order does not matter, and measures an
 * open file by seeking to its end and back.
 */
#include "promo/io/VitraFileBytes.h"

namespace vitra {

bool ReadU32(FILE* file, uint32_t* value) {
    unsigned char b[4];
    // A short read leaves *value unchanged.
    if (fread(b, 1, 4, file) != 4) return false;
    *value = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
             static_cast<uint32_t>(b[3]) << 24;
    return true;
}

long FileSize(FILE* file) {
    long const here = ftell(file);
    if (here < 0 || fseek(file, 0, SEEK_END) != 0) return -1;
    long const size = ftell(file);
    if (fseek(file, here, SEEK_SET) != 0) return -1;
    return size;
}

}  // namespace vitra
