/*
 * Writes string libraries with uneven languages, large offsets and offsets that run backwards.
 */
#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/formats/CatalogueWriters.h"

FUZZ_SEEDS(fuzz_promo_strings) {
    std::vector<datakit::CatalogueLanguageTexts> languages(2);
    languages[0].texts = {"Back", "Buy", "What's new", ""};
    languages[1].texts = {"\xE6\x88\xBB\xE3\x82\x8B", "\xE8\xB3\xBC\xE5\x85\xA5"};
    WriteSeed(dir, "two_languages", datakit::CatalogueStringsBar(languages));
    std::vector<datakit::CatalogueLanguageTexts> wrapped(1);
    // The texts alone add up to 32766 + 1 + 5 = 32772 bytes, past 32767, the largest signed 16-bit
    // value.
    wrapped[0].texts = {std::string(32766, 'a'), "b", "later"};
    WriteSeed(dir, "wrapped_offsets", datakit::CatalogueStringsBar(wrapped));
    // The last offset drops from 8 back to 4.
    WriteSeed(dir, "decreasing", datakit::ResourceLibraryRaw(3, {0, 8, 4}, datakit::Bytes(8, 'x')));
}
