#pragma once
#include <cstdint>
#include <cstdio>

// Small readers of the catalogue's own files opened with stdio.
namespace vitra {

// A little-endian 32-bit value; false when the file ends first.
bool ReadU32(FILE* file, uint32_t* value);
// The file's size in bytes, the position kept; -1 when it cannot be told.
long FileSize(FILE* file);

}  // namespace vitra
