#pragma once
#include <string>
#include <vector>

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

// Dictionary writers: the tokens of a target's format (tags, magic values, keywords), taken
// from the data kit's constants and the game's tables. write-fuzz-seeds --dict TARGET FILE
// writes them in the fuzzer's dictionary format.
typedef std::vector<std::string> (*FuzzDictWriter)();
int RegisterFuzzDict(char const* target, FuzzDictWriter writer);
// A little-endian token of n bytes.
std::string LittleEndian(long long value, int n);

#define FUZZ_DICT(target)                                                         \
    static std::vector<std::string> target##_dict();                              \
    static int target##_dict_registered = RegisterFuzzDict(#target, target##_dict); \
    static std::vector<std::string> target##_dict()
