#pragma once
// The social overlay's fuzz targets read their input as files of a data folder: one fresh
// folder per process, made the overlay's data folder and removed when the process exits.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>

#include <filesystem>
#include <string>

#include "platform/ProgramEntry.h"
#include "tools/datakit/DataKit.h"

inline std::string NvlFuzzDir() {
    // A plain array: still there when the exit handler runs.
    static char path[64] = "";
    if (path[0] == '\0') {
        // In memory where the machine has it: a disk's truncate and write cost more than
        // the short runs themselves.
        char pattern[] = "/dev/shm/corvane-nvl-fuzz-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            snprintf(pattern, sizeof(pattern), "%s", "/tmp/corvane-nvl-fuzz-XXXXXX");
            if (mkdtemp(pattern) == nullptr) abort();
        }
        snprintf(path, sizeof(path), "%s/", pattern);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        });
    }
    g_nuveloAdsolutePath = path;
    return path;
}

inline void NvlFuzzFile(char const* name, uint8_t const* data, size_t size) {
    datakit::WriteFile(NvlFuzzDir() + name, datakit::Bytes(data, data + size));
}
