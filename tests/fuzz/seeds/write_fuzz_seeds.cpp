// write-fuzz-seeds TARGET DIR: writes the seed inputs of one fuzz target into DIR.
#include <cstdio>
#include <cstring>

#include "tests/fuzz/seeds/SeedRegistry.h"

namespace {
struct Entry {
    char const* target;
    FuzzSeedWriter writer;
};
Entry s_entries[128];
int s_count = 0;
}

int RegisterFuzzSeeds(char const* target, FuzzSeedWriter writer) {
    if (s_count < 128) {
        s_entries[s_count++] = {target, writer};
    }
    return s_count;
}

void WriteSeed(std::string const& dir, char const* name, datakit::Bytes const& bytes) {
    if (!datakit::WriteFile(dir + "/" + name, bytes)) {
        fprintf(stderr, "write-fuzz-seeds: cannot write %s/%s\n", dir.c_str(), name);
    }
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: write-fuzz-seeds TARGET DIR\n");
        return 2;
    }
    for (int i = 0; i < s_count; ++i) {
        if (strcmp(s_entries[i].target, argv[1]) == 0) {
            s_entries[i].writer(argv[2]);
            return 0;
        }
    }
    // A target without registered seeds starts from an empty corpus.
    return 0;
}
