#pragma once

#include <cstddef>

// Zero-terminated UTF-8 <-> UTF-16 for the keyboard and login pages; units are 16-bit,
// so only the basic plane round-trips (a surrogate unit is encoded on its own).
// Both take the output's size and never write past it: an output that fills up is cut
// at a whole character and terminated; a size of 0 writes nothing. Neither reads past
// the input's terminator, even inside a multi-byte sequence cut short by it (such a
// sequence ends the output). Stateless; no allocation.
//
// UTF-8 in: a byte below 0x80 is one unit; a lead byte 0xC0..0xDF takes one continuation
// byte, a lead byte 0xE0..0xFF two; a stray continuation byte gives the unit 0.

// outUnits: room in out, in 16-bit units, the terminator included.
void _ConvertUTF8ToUnicode(unsigned short* out, char const* in, int outUnits);
// outBytes: room in out, in bytes, the terminator included.
void _ConvertUnicodeToUTF8(char* out, unsigned short const* in, int outBytes);

// Two-argument forms for callers whose output is an array of known size.
template <size_t N>
inline void _ConvertUTF8ToUnicode(unsigned short (&out)[N], char const* in) {
    _ConvertUTF8ToUnicode(out, in, (int)N);
}
template <size_t N>
inline void _ConvertUnicodeToUTF8(char (&out)[N], unsigned short const* in) {
    _ConvertUnicodeToUTF8(out, in, (int)N);
}
