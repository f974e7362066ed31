// The resource archive reader on arbitrary files: Open must refuse what it cannot read and
// every entry, stream and id lookup must stay inside the file and the entry.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "engine/Lib.h"
#include "platform/BufferStream.h"
#include "platform/ProgramEntry.h"

namespace {
// Makes one temporary directory per process and registers a path inside it as the program's own,
// so that Open("arc") looks where the input was written. Later calls return the same directory,
// and each input overwrites arc.bin there.
std::string ProgramDir() {
    static std::string dir;
    if (dir.empty()) {
        char pattern[] = "/tmp/corvane-fuzz-lib-XXXXXX";
        char* made = mkdtemp(pattern);
        dir = std::string(made ? made : "/tmp") + "/";
        SetProgramDirectory((dir + "corvane").c_str());
    }
    return dir;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = ProgramDir() + "arc.bin";
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) fwrite(data, 1, size, f);
    fclose(f);

    Lib lib;
    if (lib.Open("arc") == 0) {
        if (lib.IsOpen() || lib.GetCount() != 0) __builtin_trap();
        return 0;
    }
    int n = lib.GetCount();
    // Runs from -1 to n inclusive, so one index before and one past the entries are asked for too;
    // the cap of 40 bounds the work when a file declares a huge count.
    for (int i = -1; i <= n && i < 40; ++i) {
        int entrySize = lib.GetSize(i);
        BufferStream* s = lib.GetDataStream(i);
        if (s) {
            if (s->GetSize() != entrySize) __builtin_trap();
            // Volatile, so the compiler cannot drop the reads that prove the whole entry is
            // readable.
            volatile unsigned char sink = 0;
            unsigned char* bytes = s->GetBytes(entrySize);
            for (int k = 0; bytes && k < entrySize; ++k) sink = sink + bytes[k];
        }
        unsigned char* block = lib.GetData(i, false);
        delete[] block;
    }
    for (int id = -3; id < 20; ++id) {
        int k = lib.GetFileMappingId(id);
        // A negative result is allowed and goes on to GetDataStream as an invalid index.
        if (k >= n) __builtin_trap();
        lib.GetDataStream(k);
    }
    return 0;
}
