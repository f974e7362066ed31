// A string table of the social overlay: the input is a 16-bit length n, n bytes of ".off"
// record and the ".bin" record; every id from -1 to 245 in every slot must give a text that
// ends inside the manager's block.
#include <cstdint>
#include <cstring>

#include "social/gfx/StringManager.h"
#include "tests/fuzz/NvlFuzzDir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    size_t offLength = data[0] | (data[1] << 8);
    data += 2;
    size -= 2;
    if (offLength > size) offLength = size;
    NvlFuzzFile("EN.off", data, offLength);
    NvlFuzzFile("EN.bin", data + offLength, size - offLength);
    // German gets the records the other way round.
    NvlFuzzFile("DE.off", data + offLength, size - offLength);
    NvlFuzzFile("DE.bin", data, offLength);
    nuvelo::StringManager strings;
    strings.load();
    size_t total = 0;
    for (int language = -1; language <= 6; ++language) {
        for (int id = -1; id <= 245; ++id) {
            total += strlen(strings.getString(id, language));
        }
    }
    return total == static_cast<size_t>(-1) ? 1 : 0;
}
