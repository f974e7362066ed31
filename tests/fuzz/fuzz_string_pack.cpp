// The string-pack reader on arbitrary entries: a pack is either refused or every lookup,
// for any id, yields a zero-terminated text inside the loaded block.
#include <cstdint>
#include <cstring>

#include "game/StringPack.h"
#include "platform/BufferStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    unsigned char* copy = new unsigned char[size ? size : 1];
    if (size) memcpy(copy, data, size);
    BufferStream entry(1, static_cast<int>(size), copy, true);
    StringPackData pack;
    if (!ReadStringPack(entry, static_cast<int>(size), pack)) {
        if (pack.text || pack.offsets) __builtin_trap();
        return 0;
    }
    int ids[] = {-5, 0, 1, 2, 3, pack.count - 1, pack.count, pack.count + 1, 1000000};
    for (int id : ids) {
        uint16_t* s = StringPackText(pack, id);
        if (s < pack.text || s > pack.text + pack.textUnits) __builtin_trap();
        size_t n = 0;
        while (s[n] != 0) ++n;  // must stop at the guard unit at the latest
        if (s + n > pack.text + pack.textUnits) __builtin_trap();
    }
    for (int id = 0; id < pack.count && id < 64; ++id) StringPackText(pack, id);
    delete[] pack.offsets;
    delete[] pack.text;
    return 0;
}
