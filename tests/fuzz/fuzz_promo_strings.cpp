// The catalogue's text pack on arbitrary bytes, for every language: each id, in range or
// not, yields a zero-terminated text inside the loaded units (or the empty text).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "promo/cVitra.h"
#include "promo/data/VitracStr.h"
#include "promo/util/VitraNew.h"

namespace {
// mkdtemp replaces the X's in place, so this must be a writable array, and RemoveFolder then sees
// the real name.
char s_folder[] = "/tmp/fuzz_promo_strings_XXXXXX";

// rmdir removes only an empty folder, which is why each input unlinks its strings.bar.
void RemoveFolder() { rmdir(s_folder); }

cVitra* Controller() {
    static cVitra* vitra = [] {
        char* made = mkdtemp(s_folder);
        if (made == nullptr) abort();
        atexit(RemoveFolder);
        cVitra* created = new (VITRA_TAG) cVitra(made, made, 0);
        VitracStr::AllocStringBuffers();
        return created;
    }();
    return vitra;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    cVitra* vitra = Controller();
    std::string const path = std::string(vitra->getPathRMS()) + "/strings.bar";
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    if (size > 0) fwrite(data, 1, size, file);
    fclose(file);
    // Starts one below the first language and ends one past the last, so both invalid neighbours
    // are loaded too.
    for (int language = -1; language <= VitracStr::kLanguageCount; ++language) {
        VitracStr::LoadTexts(language);
        int const count = VitracStr::_StrMgr_Count;
        // Taken again after each load because the count follows the language. A count of 10 gives
        // -1, 0, 1, 5, 9, 10, 11 and 2000.
        int const ids[] = {-1, 0, 1, count / 2, count - 1, count, count + 1, 2000};
        for (int id : ids) {
            wchar_t const* text = Txt(id);
            size_t n = 0;
            while (text[n] != 0) ++n;
            // text + n is the terminator, which may sit exactly at _StrMgr_Units but no further.
            // An empty text is exempt below, as it may live outside the packs.
            bool const inside = text >= VitracStr::_StrMgr_Packs &&
                                text + n <= VitracStr::_StrMgr_Packs + VitracStr::_StrMgr_Units;
            if (n > 0 && !inside) __builtin_trap();
            delete[] VitracStr::GetNSString(id);
        }
    }
    unlink(path.c_str());
    return 0;
}
