#include "tests/fuzz/seeds/SeedRegistry.h"

// Two size bytes (UTF-16 units, UTF-8 bytes), then the text.
FUZZ_SEEDS(fuzz_utf_convert) {
    auto seed = [](unsigned char units, unsigned char bytes, char const* s) {
        datakit::Bytes b = {units, bytes};
        b.insert(b.end(), s, s + __builtin_strlen(s));
        return b;
    };
    WriteSeed(dir, "latin", seed(32, 64, "Caf\xC3\xA9 \xE2\x82\xAC"));
    WriteSeed(dir, "cut_sequence", seed(8, 8, "ab\xE2\x82"));
    WriteSeed(dir, "stray_continuation", seed(4, 3, "\x80x\xC3"));
}
