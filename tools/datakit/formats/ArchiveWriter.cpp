/*
 * Serialises numbers, text and nested blobs into little-endian byte buffers. The integer and float
 * writers end up in U8, and each writer returns itself so calls can chain. Archive turns entries
 * into an offset table plus joined data for ArchiveRaw to lay out, and ArchiveWithIds puts an id
 * table in front before calling Archive.
 */
#include "tools/datakit/formats/ArchiveWriter.h"

#include <cstring>

namespace datakit {

ByteWriter& ByteWriter::U8(int v) {
    m_bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    return *this;
}

ByteWriter& ByteWriter::U16(int v) {
    U8(v);
    return U8(v >> 8);
}

ByteWriter& ByteWriter::U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        U8(static_cast<int>(v >> (8 * i)));
    }
    return *this;
}

ByteWriter& ByteWriter::F32(float v) {
    uint32_t bits;
    memcpy(&bits, &v, 4);
    return U32(bits);
}

ByteWriter& ByteWriter::Raw(Bytes const& b) {
    m_bytes.insert(m_bytes.end(), b.begin(), b.end());
    return *this;
}

ByteWriter& ByteWriter::Text(std::string const& s) {
    m_bytes.insert(m_bytes.end(), s.begin(), s.end());
    return *this;
}

// The count is written as given, not checked against the number of offsets.
Bytes ArchiveRaw(int countField, std::vector<uint32_t> const& offsets, Bytes const& data) {
    ByteWriter w;
    w.U16(countField);
    for (uint32_t o : offsets) {
        w.U32(o);
    }
    w.Raw(data);
    return w.bytes();
}

Bytes Archive(std::vector<Bytes> const& entries) {
    std::vector<uint32_t> offsets;
    Bytes data;
    // The leading 0 plus one end offset per entry bound every entry: sizes 3 and 5 give offsets 0,
    // 3, 8 and a count field of 3.
    offsets.push_back(0);
    for (Bytes const& e : entries) {
        data.insert(data.end(), e.begin(), e.end());
        offsets.push_back(static_cast<uint32_t>(data.size()));
    }
    return ArchiveRaw(static_cast<int>(offsets.size()), offsets, data);
}

Bytes ArchiveWithIds(std::vector<std::pair<int, Bytes>> const& entries) {
    ByteWriter table;
    // Slot 0 stands for the id table itself, so an id's position equals its entry's index in the
    // archive.
    table.I16(0);
    for (auto const& e : entries) {
        table.I16(e.first);
    }
    std::vector<Bytes> all;
    all.push_back(table.bytes());
    for (auto const& e : entries) {
        all.push_back(e.second);
    }
    return Archive(all);
}

Bytes StringPack(std::vector<std::u16string> const& texts) {
    ByteWriter w;
    w.I32(static_cast<int32_t>(texts.size()));
    uint32_t offset = 0;
    for (auto const& t : texts) {
        w.U32(offset);
        // Offsets are in bytes from the end of the offset table, terminator included: after "ab"
        // the next text starts 6 further on.
        offset += static_cast<uint32_t>((t.size() + 1) * 2);
    }
    for (auto const& t : texts) {
        for (char16_t c : t) {
            w.U16(c);
        }
        w.U16(0);
    }
    return w.bytes();
}

std::u16string Utf16(std::string const& utf8) {
    std::u16string out;
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        uint32_t cp;
        int extra;
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else { cp = c & 0x07; extra = 3; }
        ++i;
        for (int k = 0; k < extra && i < utf8.size(); ++k, ++i) {
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        }
        // Beyond 16 bits a surrogate pair is needed: U+1F600 becomes D83D DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

}
