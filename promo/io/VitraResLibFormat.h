#pragma once
#include <cstdint>

// The catalogue's resource library file, shared by the reader and the data kit's writer.
// All integers little-endian.
//
//   offset     width   field
//   0          2       N, the offset count, signed 16 bits: 1 .. 32767
//   2          4 x N   N u32 offsets, relative to the start of the data area
//   2 + 4N     ...     data area: the entries back to back
//
// Entry i runs from offset i to offset i + 1, so N offsets hold the entries 0 .. N - 2;
// entry 0 starts the data area (offset 0 is 0).
namespace vitrareslib {
int const kCountBytes = 2;
int const kOffsetBytes = 4;
int const kMaxOffsets = 32767;

inline uint32_t DataStart(uint32_t base, uint32_t count) { return base + kCountBytes + kOffsetBytes * count; }
}
