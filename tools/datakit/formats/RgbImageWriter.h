#pragma once
#include <cstdint>

#include "tools/datakit/DataKit.h"

namespace datakit {

// The platform's software image record: depth, flags (bit 1: colour key present and
// enabled), width and height (16-bit little-endian), the key (32-bit) when flag bit 1 is
// set, then the pixel bytes row by row.
Bytes RgbImageStream(int depth, int flags, int width, int height, uint32_t key, Bytes const& pixels);

}  // namespace datakit
