#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datakit/DataKit.h"

// Writers of the resource archive container (engine/LibFormat.h) and of the string packs
// (layout in game/StringPack.h).
namespace datakit {

// Little-endian byte builder for fixtures.
class ByteWriter {
public:
    ByteWriter& U8(int v);
    ByteWriter& U16(int v);
    ByteWriter& I16(int v) { return U16(v); }
    ByteWriter& U32(uint32_t v);
    ByteWriter& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    ByteWriter& F32(float v);
    ByteWriter& Raw(Bytes const& b);
    ByteWriter& Text(std::string const& s);  // the bytes, no terminator
    Bytes const& bytes() const { return m_bytes; }

private:
    Bytes m_bytes;
};

// An archive whose entries are addressed by index: entry i is entries[i].
Bytes Archive(std::vector<Bytes> const& entries);

// An archive addressed by id: entry 0 is the id table (one signed 16-bit id per entry
// index, 0 for the table itself), entry k (k >= 1) holds entries[k - 1].second with id
// entries[k - 1].first.
Bytes ArchiveWithIds(std::vector<std::pair<int, Bytes>> const& entries);

// The raw container from an offset table as given (for malformed fixtures): the count
// field is countField, then the offsets, then data.
Bytes ArchiveRaw(int countField, std::vector<uint32_t> const& offsets, Bytes const& data);

// A string pack entry: count, one byte offset per text, then the zero-terminated UTF-16
// texts in order.
Bytes StringPack(std::vector<std::u16string> const& texts);

// UTF-8 to UTF-16 (enough for the sample texts; no validation beyond the byte patterns).
std::u16string Utf16(std::string const& utf8);

}
