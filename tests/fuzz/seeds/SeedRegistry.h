#pragma once
#include <string>

#include "tools/datakit/DataKit.h"

// Seed writers of the fuzz targets: each seeds_<target>.cpp registers one function that
// writes that target's seed files with the data kit.
typedef void (*FuzzSeedWriter)(std::string const& dir);
int RegisterFuzzSeeds(char const* target, FuzzSeedWriter writer);
void WriteSeed(std::string const& dir, char const* name, datakit::Bytes const& bytes);

#define FUZZ_SEEDS(target)                                                         \
    static void target##_seeds(std::string const& dir);                            \
    static int target##_registered = RegisterFuzzSeeds(#target, target##_seeds);   \
    static void target##_seeds(std::string const& dir)
