/*
 * Loads a count, that many byte offsets and the 16-bit text after them into heap arrays, then
 * finds strings by id, giving an empty string for ids or offsets past the end.
 */
#include "game/StringPack.h"

#include "platform/BufferStream.h"
#include "platform/DataStream.h"
#include "platform/System.h"

bool ReadStringPack(BufferStream& entry, int entrySize, StringPackData& out) {
    out = StringPackData();
    DataStream data(entry, DataStream::LITTLE_ENDIAN_ORDER);
    if (entrySize < 4) {
        System::Println("ReadStringPack: entry of %d bytes holds no count", entrySize);
        return false;
    }
    int count = data.ReadInt();
    // Counts the count's own four bytes too, in 64 bits so that a huge count can't overflow before
    // the check.
    int64_t tableBytes = 4 * (static_cast<int64_t>(count) + 1);
    if (count < 0 || tableBytes > entrySize) {
        System::Println("ReadStringPack: count %d does not fit an entry of %d bytes", count, entrySize);
        return false;
    }
    // An entry of 20 bytes with count 2 leaves 8 bytes, so 4 units.
    int textUnits = static_cast<int>((entrySize - tableBytes) / 2);
    int32_t* offsets = new int32_t[count > 0 ? count : 1];
    for (int i = 0; i < count; ++i) {
        offsets[i] = data.ReadInt();
    }
    uint16_t* text = new uint16_t[textUnits + 1];
    for (int i = 0; i < textUnits; ++i) {
        text[i] = static_cast<uint16_t>(data.ReadShort());
    }
    // Ends the last string and serves as StringPackText's empty one.
    text[textUnits] = 0;
    out.offsets = offsets;
    out.text = text;
    out.count = count;
    out.textUnits = textUnits;
    return true;
}

uint16_t* StringPackText(StringPackData const& pack, int id) {
    static uint16_t s_empty[1] = {0};
    if (pack.text == nullptr) {
        return s_empty;
    }
    if (id < 1) {
        return pack.text;
    }
    if (id >= pack.count) {
        return pack.text + pack.textUnits;
    }
    // Byte offset 6 is unit 3; a negative offset becomes at least 2^30 and fails the range check.
    uint32_t index = static_cast<uint32_t>(pack.offsets[id]) >> 1;
    if (index >= static_cast<uint32_t>(pack.textUnits)) {
        return pack.text + pack.textUnits;
    }
    return pack.text + index;
}
