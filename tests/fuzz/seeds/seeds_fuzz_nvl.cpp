// Seeds of the social overlay's targets: packs (stored, zlib, the sample string pack), string
// tables, and profile and trophy images.
#include <string>

#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/formats/NuveloWriters.h"

namespace {
datakit::Bytes B(std::string const& s) {
    return datakit::Bytes(s.begin(), s.end());
}

// Both pack targets start from these same seeds. The records include an empty one and a run of 300
// equal letters, which zlib shortens well, and the second argument of NvlPack changes how they are
// packed.
void PackSeeds(std::string const& dir) {
    std::vector<std::pair<std::string, datakit::Bytes>> records = {
        {"one.txt", B("first")}, {"Dir/Two", B(std::string(300, 'z'))}, {"e", datakit::Bytes()}, {"EN.off", B("\x01\x00\x02\x00")}};
    WriteSeed(dir, "stored", datakit::NvlPack(records, 0));
    WriteSeed(dir, "zlib", datakit::NvlPack(records, 1));
    WriteSeed(dir, "undecoded", datakit::NvlPack(records, 2));
    WriteSeed(dir, "empty", datakit::NvlPack({}, 0));
    datakit::Bytes strings;
    std::string error;
    // This seed is written only if the string pack can be built from the text directory; otherwise
    // it is left out and the other packs remain.
    if (datakit::NvlStringPack(CORVANE_NVL_TEXTS_DIR, strings, error)) {
        WriteSeed(dir, "sample_nvl_str", strings);
    }
}
}  // namespace

FUZZ_SEEDS(fuzz_nvl_pack) { PackSeeds(dir); }
FUZZ_SEEDS(fuzz_nvl_pack_overlay) { PackSeeds(dir); }

FUZZ_SEEDS(fuzz_nvl_strings) {
    datakit::Bytes off;
    datakit::Bytes bin;
    std::string error;
    datakit::NvlStringTable({"Back", "Line|two", "Go", "%s has joined the room."}, off, bin, error);
    // The input starts with the length of the offset part in two bytes, low byte first, so that
    // the reader can tell where the text part begins. A length of 300 would be stored as 44, 1.
    datakit::Bytes seed = {static_cast<uint8_t>(off.size()), static_cast<uint8_t>(off.size() >> 8)};
    seed.insert(seed.end(), off.begin(), off.end());
    seed.insert(seed.end(), bin.begin(), bin.end());
    WriteSeed(dir, "table", seed);
    // The length 2 is followed by two zero bytes as the offset part, then by the text "A" with its
    // terminator.
    WriteSeed(dir, "count_zero", datakit::Bytes{2, 0, 0, 0, 'A', 0});
}

FUZZ_SEEDS(fuzz_nvl_saves) {
    WriteSeed(dir, "profile", datakit::NvlProfileImage(true, "alice", "secret", 0));
    // A name of sixteen letters with an empty text after it and a stamp of 1234, where the first
    // profile has 0.
    WriteSeed(dir, "profile_stamped", datakit::NvlProfileImage(false, "abcdefghijklmnop", "", 1234));
    // An unbound trophy image has -1 where the bound one below has 7.
    WriteSeed(dir, "trophy_unbound", datakit::NvlTrophyImage(-1, {0, 3, 25}));
    WriteSeed(dir, "trophy_bound", datakit::NvlTrophyImage(7, {1004}));
}
