/*
 * Writes an image header and its pixels as one run, with the key present only when flags has its
 * value-2 bit set.
 */
#include "tools/datakit/formats/RgbImageWriter.h"

#include "tools/datakit/formats/ArchiveWriter.h"

namespace datakit {

Bytes RgbImageStream(int depth, int flags, int width, int height, uint32_t key, Bytes const& pixels) {
    ByteWriter w;
    w.U8(depth);
    w.U8(flags);
    w.I16(width);
    w.I16(height);
    if (flags & 2) w.U32(key);
    w.Raw(pixels);
    return w.bytes();
}

}  // namespace datakit
