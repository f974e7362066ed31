/*
 * Writes two streams for the data stream target, each starting with the bytes that steer the
 * reads, followed by integers of mixed widths; the first also holds a float and a text.
 */
#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/formats/ArchiveWriter.h"

FUZZ_SEEDS(fuzz_datastream) {
    datakit::ByteWriter w;
    w.U8(7).U8(1).U8(2).U8(3).U8(4).U8(12).U8(6).U8(7);  // order byte and six read choices
    w.I16(-2).I32(513).F32(1.5f).I16(5).Text("hello").U8(0xAE);
    WriteSeed(dir, "mixed", w.bytes());
    datakit::ByteWriter big;
    big.U8(0x83).U8(1).U8(2).U8(4).I16(300).I32(-1).I16(-4);
    WriteSeed(dir, "big_endian", big.bytes());
}
