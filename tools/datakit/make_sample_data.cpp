// make-sample-data DIR: writes the sample data set the program reads from its directory.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "tools/datakit/SampleData.h"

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
    if (argc != 2) {
        fprintf(stderr, "usage: make-sample-data DIR\n");
        return 2;
    }
    std::string dir = argv[1];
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
