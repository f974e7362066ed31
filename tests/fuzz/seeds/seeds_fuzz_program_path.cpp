/*
 * Three path shapes: with slashes, with backslashes and a drive letter, and without a directory.
 */
#include "tests/fuzz/seeds/SeedRegistry.h"

FUZZ_SEEDS(fuzz_program_path) {
    auto text = [](char const* s) { return datakit::Bytes(s, s + __builtin_strlen(s)); };
    WriteSeed(dir, "unix", text("/media/apps/game/run"));
    WriteSeed(dir, "windows", text("C:\\games\\corvane\\corvane.exe"));
    WriteSeed(dir, "bare", text("corvane"));
}
