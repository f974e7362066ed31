/*
 * Writes regular and empty string packs, then a 17-byte one by hand whose 301 points far past its
 * end.
 */
#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/formats/ArchiveWriter.h"

FUZZ_SEEDS(fuzz_string_pack) {
    WriteSeed(dir, "three", datakit::StringPack({u"one", u"two", u"three"}));
    WriteSeed(dir, "empty_texts", datakit::StringPack({u"", u"", u""}));
    datakit::ByteWriter odd;
    odd.I32(2).I32(1).I32(301).U16('a').U16(0).U8(7);
    WriteSeed(dir, "odd_offsets", odd.bytes());
}
