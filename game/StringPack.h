#pragma once
#include <cstdint>

class BufferStream;

// A string pack: entry 0 of the archive of one language, little-endian:
//
//   OFFSET         SIZE        FIELD
//   0              4           count, signed: the number of text offsets
//   4              4 * count   byte offsets into the text block, one per text id
//   4 + 4 * count  the rest    text block: UTF-16 code units, each text zero-terminated;
//                              an odd last byte is not read
//
// Read by Main::LoadStringPack; written by the data kit (datakit::StringPack).
struct StringPackData {
    int32_t* offsets = nullptr;  // count entries (new[])
    uint16_t* text = nullptr;    // textUnits code units plus one zero guard unit (new[])
    int count = 0;
    int textUnits = 0;
};

// Reads a whole pack entry of entrySize bytes. False, with nothing allocated, when the
// count is negative or the offsets do not fit the entry. Offsets are checked per text at
// lookup (StringPackText), so a pack with stray offsets still loads.
bool ReadStringPack(BufferStream& entry, int entrySize, StringPackData& out);

// The text of id inside the pack: id < 1 the start of the block; an id at or above the
// count, or an offset outside the block, the empty string (the guard unit).
uint16_t* StringPackText(StringPackData const& pack, int id);
