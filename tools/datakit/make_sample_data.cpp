// make-sample-data [--riflemen N] DIR: writes the sample data set the program reads from its
// directory. --riflemen gives level 1 a rifleman pool of N (1 to 64) in place of 6: a
// variant for the frame benchmark's heavy fights, not the shipped set.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "tools/datakit/SampleData.h"
#include "tools/datakit/SampleLevel.h"
#include "tools/datakit/levels/Level01.h"

namespace {
struct Entry {
    char const* name;
    SampleDataWriter writer;
};
Entry s_entries[64];
int s_count = 0;
}

int RegisterSampleData(char const* name, SampleDataWriter writer) {
    if (s_count < 64) {
        s_entries[s_count++] = {name, writer};
    }
    return s_count;
}

int main(int argc, char** argv) {
    int first = 1;
    if (argc == 4 && strcmp(argv[1], "--riflemen") == 0) {
        char* end = nullptr;
        long const n = strtol(argv[2], &end, 10);
        if (end == argv[2] || *end != '\0' || n < 1 || n > 64) {
            fprintf(stderr, "make-sample-data: --riflemen takes a count from 1 to 64\n");
            return 2;
        }
        datakit::sample::SetLevel1RiflemanPool(static_cast<int>(n));
        first = 3;
    } else if (argc != 2) {
        fprintf(stderr, "usage: make-sample-data [--riflemen N] DIR\n");
        return 2;
    }
    std::string dir = argv[first];
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    mkdir(dir.c_str(), 0755);
    struct stat info;
    if (stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        fprintf(stderr, "make-sample-data: %s is not a directory\n", dir.c_str());
        return 1;
    }
    std::sort(s_entries, s_entries + s_count,
              [](Entry const& a, Entry const& b) { return strcmp(a.name, b.name) < 0; });
    int failed = 0;
    for (int i = 0; i < s_count; ++i) {
        if (!s_entries[i].writer(dir)) {
            fprintf(stderr, "make-sample-data: writing the %s data failed\n", s_entries[i].name);
            ++failed;
        }
    }
    if (failed) {
        return 1;
    }
    printf("make-sample-data: %d data sets written to %s\n", s_count, dir.c_str());
    return 0;
}
