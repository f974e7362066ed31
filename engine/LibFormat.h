#pragma once
#include <cstdint>

// Layout of a resource archive "<name>.bin" in the program directory, little-endian:
//
//   OFFSET     SIZE    FIELD
//   0          2       N, unsigned: the number of offsets (one more than the entries)
//   2          4 * N   offsets, unsigned, relative to the data area; never decreasing;
//                      the last one is the length of the data area
//   2 + 4 * N  ...     data area: entry i spans offset[i] up to offset[i + 1]
//
// In archives addressed by id, entry 0 is the id table: one signed 16-bit id per entry
// index (the value at index 0 belongs to the table itself and is never matched).
// Shared by the reader (engine/Lib) and the data kit's writer.
namespace LibFormat {
const int kHeaderSize = 2;
const int kOffsetSize = 4;
const int kMaxOffsets = 0xFFFF;

inline int64_t DataStart(int offsetCount) {
    return kHeaderSize + static_cast<int64_t>(kOffsetSize) * offsetCount;
}
}
