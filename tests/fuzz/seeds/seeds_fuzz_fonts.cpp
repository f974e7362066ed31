/*
 * Writes three font archives: a complete small set, the same set with a table of three bytes and
 * an empty map, and an archive of eleven empty entries.
 */
#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/GfxWriters.h"

FUZZ_SEEDS(fuzz_fonts) {
    datakit::FontSet fonts = datakit::MakeFonts("", 8);  // glyphs drawn by hand: small seeds
    WriteSeed(dir, "fonts", datakit::FontsArchive(fonts));
    datakit::FontSet odd = fonts;
    odd.jpTable = datakit::Bytes(3, 0xFF);  // an odd byte count
    odd.latinMap = datakit::Bytes();
    WriteSeed(dir, "odd_tables", datakit::FontsArchive(odd));
    WriteSeed(dir, "empty_entries", datakit::Archive(std::vector<datakit::Bytes>(11)));
}
