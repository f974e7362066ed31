/*
 * Writes archives with entries reached by index and by id, a string pack, and one with raw
 * offsets.
 */
#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/formats/ArchiveWriter.h"

FUZZ_SEEDS(fuzz_lib) {
    using datakit::Bytes;
    WriteSeed(dir, "by_index", datakit::Archive({Bytes(10, 1), Bytes(15, 2)}));
    WriteSeed(dir, "by_id", datakit::ArchiveWithIds({{7, Bytes(4, 3)}, {-12, Bytes(6, 4)}, {3, Bytes()}}));
    WriteSeed(dir, "string_pack", datakit::Archive({datakit::StringPack({u"one", u"two", u"three"})}));
    // The offsets do not rise throughout: the third, 5, lies below the second, 10.
    WriteSeed(dir, "decreasing", datakit::ArchiveRaw(3, {0, 10, 5}, Bytes(10)));
}
