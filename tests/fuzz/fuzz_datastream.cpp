// Typed reads over arbitrary bytes: the first byte picks the byte order, every further
// byte picks the next read; nothing may be read or written outside the data or the buffer.
#include <cstdint>
#include <cstring>

#include "platform/BufferStream.h"
#include "platform/DataStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 1 << 16) return 0;
    int split = data[0] % 16 + 1;
    if (static_cast<size_t>(split) >= size) return 0;
    unsigned char* copy = new unsigned char[size - split];
    memcpy(copy, data + split, size - split);
    BufferStream s(1, static_cast<int>(size - split), copy, true);
    DataStream d(s, (data[0] & 0x80) ? DataStream::BIG_ENDIAN_ORDER : DataStream::LITTLE_ENDIAN_ORDER);
    char text[24];
    for (int i = 1; i < split; ++i) {
        switch (data[i] % 8) {
        case 0: d.ReadByte(); break;
        case 1: d.ReadShort(); break;
        case 2: d.ReadInt(); break;
        case 3: d.ReadFloat(); break;
        case 4: d.ReadUTF(text, data[i] % 24); break;
        case 5: d.Skip(static_cast<int8_t>(data[i])); break;
        case 6: s.GetBytes(data[i] % 32); break;
        default: d.ReadBoolean(); break;
        }
        if (s.Tell() < 0 || s.Tell() > s.GetSize()) __builtin_trap();
    }
    return 0;
}
