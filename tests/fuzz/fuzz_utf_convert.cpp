// The UTF-8 / UTF-16 converters on arbitrary text and output sizes: no read past the
// input's terminator, no write past the given size, and the output always terminated.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/UnicodeConvert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    int unitsRoom = data[0] % 64;
    int bytesRoom = data[1] % 192;
    data += 2;
    size -= 2;

    // UTF-8 in: the bytes up to the first zero, in a block of exactly that length.
    size_t textLength = strnlen(reinterpret_cast<char const*>(data), size);
    std::vector<char> text(data, data + textLength);
    text.push_back(0);
    std::vector<unsigned short> units(unitsRoom);
    _ConvertUTF8ToUnicode(units.data(), text.data(), unitsRoom);
    bool terminated = unitsRoom == 0;
    for (int i = 0; i < unitsRoom && !terminated; ++i) terminated = units[i] == 0;
    if (!terminated) __builtin_trap();

    // UTF-16 in: the same bytes as little-endian units up to the first zero unit.
    std::vector<unsigned short> wide;
    for (size_t i = 0; i + 1 < size; i += 2) {
        unsigned short u = (unsigned short)(data[i] | (data[i + 1] << 8));
        if (u == 0) break;
        wide.push_back(u);
    }
    wide.push_back(0);
    std::vector<char> bytes(bytesRoom);
    _ConvertUnicodeToUTF8(bytes.data(), wide.data(), bytesRoom);
    if (bytesRoom > 0 && memchr(bytes.data(), 0, bytesRoom) == nullptr) __builtin_trap();
    return 0;
}
