#pragma once
// A controller over a fresh folder for the catalogue's fuzz targets, made once per process;
// the GL entry points do nothing.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/GLDispatch.h"
#include "promo/cVitra.h"
#include "promo/util/VitraNew.h"
#include "tools/datakit/DataKit.h"

inline cVitra* PromoFuzzController(char* folderTemplate, int language) {
    static cVitra* vitra = nullptr;
    if (vitra == nullptr) {
        char* made = mkdtemp(folderTemplate);
        if (made == nullptr) abort();
        GLDispatchInstallNull();
        vitra = new (VITRA_TAG) cVitra(made, made, language);
    }
    return vitra;
}

inline std::string PromoFuzzWrite(cVitra* vitra, char const* name, uint8_t const* data, size_t size) {
    std::string const path = std::string(vitra->getPathRes()) + "/" + name;
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) abort();
    if (size > 0) fwrite(data, 1, size, file);
    fclose(file);
    return path;
}
