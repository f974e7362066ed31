#pragma once
// The social overlay's fuzz targets read their input as files of a data folder: one fresh
// folder per process, made the overlay's data folder.
#include <stdlib.h>

#include <string>

#include "platform/ProgramEntry.h"
#include "tools/datakit/DataKit.h"

inline std::string const& NvlFuzzDir() {
    static std::string dir = [] {
        char pattern[] = "/tmp/corvane-nvl-fuzz-XXXXXX";
        char* made = mkdtemp(pattern);
        return made != nullptr ? std::string(made) + "/" : std::string("/tmp/");
    }();
    g_nuveloAdsolutePath = dir.c_str();
    return dir;
}

inline void NvlFuzzFile(char const* name, uint8_t const* data, size_t size) {
    datakit::WriteFile(NvlFuzzDir() + name, datakit::Bytes(data, data + size));
}
