/*
 * Assembles save files from a profile, a middle part and a checkpoint, from default values to odd
 * ones and a profile of 100 filler bytes. The last seed skips the chunk writer and passes zero
 * checksums and sizes directly, with no data behind them.
 */
#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/formats/SaveFileWriter.h"

FUZZ_SEEDS(fuzz_save_file) {
    datakit::Profile defaults;
    datakit::Profile odd;
    odd.controlsLayout = 9;
    odd.orientation = 3;
    odd.language = 40;
    odd.startCounter = -7;
    odd.opacity = 3.5f;
    datakit::Bytes checkpoint(64, 0x5A);
    WriteSeed(dir, "defaults", datakit::SaveFile(datakit::ProfileChunk(defaults), {}, {}));
    WriteSeed(dir, "odd_values", datakit::SaveFile(datakit::ProfileChunk(odd), {}, checkpoint));
    WriteSeed(dir, "short_profile", datakit::SaveFile(datakit::Bytes(100, 1), {1, 2}, checkpoint));
    uint32_t const crcs[3] = {0, 0, 0};
    int32_t const sizes[3] = {0, 0, 0};
    WriteSeed(dir, "empty", datakit::SaveFileRaw(crcs, 57, sizes, {}));
}
