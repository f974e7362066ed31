/*
 * Writes a byte vector to a file in binary mode.
 */
#include "tools/datakit/DataKit.h"

#include <cstdio>

namespace datakit {

bool WriteFile(std::string const& path, Bytes const& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so it runs even after a short write; its final flush can fail too.
    ok = fclose(f) == 0 && ok;
    return ok;
}

}
