/*
 * Builds the overlay's binary files as byte vectors in memory: resource packs, string tables, the
 * two save images, textures, indexed pictures and sprites. NvlStringPack is the longest path: it
 * checks each language's text table, turns it into offset and text records with NvlStringTable,
 * and hands them to NvlPack, which compresses and sorts them before NvlPackRaw lays out the file.
 * Multi-byte numbers written by the Put helpers are little-endian whatever the host's byte order.
 * No state is shared between calls.
 */
#include "tools/datakit/formats/NuveloWriters.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/FormatTexts.h"
#include "tools/datakit/formats/TextTable.h"

namespace datakit {

namespace {
void PutU32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutU16(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Writes exactly 16 bytes: shorter text is padded with zeros, longer text is cut, and text of 16
// characters or more leaves no terminating zero.
void PutField(Bytes& out, std::string const& text) {
    for (size_t i = 0; i < 16; ++i) out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}
}

// NvlStringPack reads "<code>.txt" for each entry and names the records after it, so a change here
// changes both the input files and the pack's record names.
char const* const kNvlTextCodes[5] = {"EN", "DE", "FR", "IT", "SP"};

// Folds each byte in as hash * 31 + byte, wrapping at 32 bits. "a/B" is taken as "a\b": 97, then
// 97 * 31 + 92 = 3099, then 3099 * 31 + 98 = 96167.
uint32_t NvlNameHash(std::string const& name) {
    uint32_t hash = 0;
    for (char c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '/') c = '\\';
        // Going through signed char makes bytes above 127 count as negative on every platform,
        // whether or not plain char is signed.
        hash = hash * 31u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    }
    return hash;
}

Bytes NvlPackRaw(std::vector<NvlRawRecord> const& records, int method, NvlPackFaults const& faults) {
    size_t const n = records.size();
    std::vector<uint32_t> offsets;
    // The first record follows the 8-byte head and n + 1 index entries of 8 bytes. Two records
    // with 10 and 6 data bytes lie at 32 and 46, and the end marker is 56; the extra 4 bytes per
    // record are its size field.
    uint32_t at = static_cast<uint32_t>(8 + 8 * (n + 1));
    for (NvlRawRecord const& r : records) {
        offsets.push_back(at);
        at += static_cast<uint32_t>(4 + r.data.size());
    }
    offsets.push_back(at);
    // Faults alter only the numbers written, not where the records really lie. Entry numbers
    // outside the index are ignored.
    for (auto const& o : faults.offsets) {
        if (o.first >= 0 && static_cast<size_t>(o.first) < offsets.size()) offsets[static_cast<size_t>(o.first)] = o.second;
    }
    Bytes out;
    PutU32(out, static_cast<uint32_t>(faults.count ? *faults.count : static_cast<int32_t>(n)));
    PutU32(out, static_cast<uint32_t>(method));
    // Runs to n inclusive: the last entry has hash 0 and the end offset, from which the last
    // record's length can be worked out.
    for (size_t i = 0; i <= n; ++i) {
        PutU32(out, i < n ? records[i].hash : 0u);
        PutU32(out, offsets[i]);
    }
    for (NvlRawRecord const& r : records) {
        PutU32(out, r.size);
        out.insert(out.end(), r.data.begin(), r.data.end());
    }
    return out;
}

Bytes NvlPack(std::vector<std::pair<std::string, Bytes>> const& resources, int method) {
    std::vector<NvlRawRecord> records;
    for (auto const& resource : resources) {
        // The size stays that of the unpacked bytes even when the data is replaced by its zlib
        // stream below.
        NvlRawRecord r{NvlNameHash(resource.first), static_cast<uint32_t>(resource.second.size()), resource.second};
        if (method == 1) {
            // compressBound gives the worst-case size for the buffer; compress2 then updates
            // packedSize to the real length, and the resize drops the unused tail.
            uLongf packedSize = compressBound(static_cast<uLong>(resource.second.size()));
            Bytes packed(packedSize);
            compress2(packed.data(), &packedSize, resource.second.data(), static_cast<uLong>(resource.second.size()), 9);
            packed.resize(packedSize);
            r.data = packed;
        }
        records.push_back(r);
    }
    std::sort(records.begin(), records.end(), [](NvlRawRecord const& a, NvlRawRecord const& b) { return a.hash < b.hash; });
    return NvlPackRaw(records, method);
}

bool NvlStringTable(std::vector<std::string> const& texts, Bytes& offsets, Bytes& block, std::string& error) {
    offsets.clear();
    block.clear();
    // Text 0 starts at 0 and gets no entry, so the count is one less than the number of texts. For
    // "ab" and "c" the count is 1 and the only offset is 3.
    size_t const count = texts.empty() ? 0 : texts.size() - 1;
    PutU16(offsets, static_cast<uint32_t>(count));
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) {
            // Only the start has to fit 16 bits, so the last text may run beyond 65535. On failure
            // both outputs are left partly filled.
            if (block.size() > 0xFFFF) {
                error = "text " + std::to_string(i) + " starts past 65535 bytes";
                return false;
            }
            PutU16(offsets, static_cast<uint32_t>(block.size()));
        }
        // One byte replaces one byte, so lengths and offsets are unaffected, but a '|' already in
        // the text becomes indistinguishable from a line break.
        for (char c : texts[i]) block.push_back(static_cast<uint8_t>(c == '\n' ? '|' : c));
        block.push_back(0);
    }
    return true;
}

// Assigns the pack only after every language has passed its checks, so a failure leaves the
// caller's pack untouched.
bool NvlStringPack(std::string const& dir, Bytes& pack, std::string& error) {
    std::vector<std::pair<std::string, Bytes>> records;
    for (char const* code : kNvlTextCodes) {
        std::string const path = dir + "/" + code + ".txt";
        std::map<int, std::string> table;
        if (!ReadTextTable(path, table, error)) return false;
        std::vector<std::string> texts;
        for (int id = 0; id < kNvlStringCount; ++id) {
            // An empty text counts as missing. Texts are appended in id order, which makes the
            // vector index equal to the id for the checks below.
            auto found = table.find(id);
            if (found == table.end() || found->second.empty()) {
                error = path + ": text " + std::to_string(id) + " is missing";
                return false;
            }
            texts.push_back(found->second);
        }
        // The map is ordered, so its last key is the highest id and one look is enough. The loop
        // above has already proved the table is not empty.
        if (table.rbegin()->first >= kNvlStringCount) {
            error = path + ": text " + std::to_string(table.rbegin()->first) + " is beyond the overlay's ids";
            return false;
        }
        for (NvlFormatText const& f : kNvlFormatTexts) {
            if (ConversionsOf(texts[static_cast<size_t>(f.id)]) != f.conversions) {
                error = path + ": text " + std::to_string(f.id) + " needs the conversions %" + f.conversions;
                return false;
            }
        }
        Bytes offsets;
        Bytes block;
        if (!NvlStringTable(texts, offsets, block, error)) {
            error = path + ": " + error;
            return false;
        }
        records.emplace_back(std::string(code) + ".off", offsets);
        records.emplace_back(std::string(code) + ".bin", block);
    }
    pack = NvlPack(records, 1);
    return true;
}

// The sizes add up as 31 + 1 + 16 + 16 = 64, plus 4 for a positive stamp. The name is written even
// when remember is false.
Bytes NvlProfileImage(bool remember, std::string const& name, std::string const& password, int stamp) {
    static char const header[] = "_Nuvelo_Profile_Head_V_0.0.0.1";
    Bytes out(header, header + sizeof(header));  // with its NUL: 31 bytes
    out.push_back(remember ? 1 : 0);
    PutField(out, name);
    PutField(out, remember ? password : std::string());
    if (stamp > 0) PutU32(out, static_cast<uint32_t>(stamp));
    return out;
}

Bytes NvlTrophyImage(int account, std::vector<int> const& earned) {
    static char const header[] = "_Trophy_Header_";
    // Takes 15 characters without the terminating zero, so the account lies at 15 and the flags
    // start at 19.
    Bytes out(header, header + 15);
    PutU32(out, static_cast<uint32_t>(account));
    out.resize(1024, 0);
    for (int index : earned) {
        // 1024 - 19 leaves room for 1005 flags: index 1004 sets the last byte, 1023, and indices
        // outside the range are skipped.
        if (index >= 0 && index < 1005) out[static_cast<size_t>(19 + index)] = 1;
    }
    return out;
}

}  // namespace datakit

namespace datakit {

namespace {
void Put16(Bytes& out, int v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// Writes exactly the requested number of entries, filling a short palette with zeros and cutting a
// long one, so the pixels that follow start at a fixed place.
void PutPalette(Bytes& out, std::vector<uint16_t> const& palette, size_t entries) {
    for (size_t i = 0; i < entries; ++i) {
        Put16(out, i < palette.size() ? palette[i] : 0);
    }
}
}  // namespace

Bytes GtxTexture(int format, int type, int width, int height, Bytes const& data) {
    Bytes out;
    Put16(out, format);
    Put16(out, type);
    Put16(out, width);
    Put16(out, height);
    out.insert(out.end(), 4, 0);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes GtxPalette8(int width, int height, std::vector<uint16_t> const& palette, Bytes const& indices) {
    Bytes data;
    PutPalette(data, palette, 256);
    data.insert(data.end(), indices.begin(), indices.end());
    return GtxTexture(0x8B97, 0, width, height, data);
}

Bytes GtxPalette4(int width, int height, std::vector<uint16_t> const& palette, Bytes const& indices) {
    Bytes data;
    PutPalette(data, palette, 16);
    // Pairs run through the whole index list, not row by row, so with an odd width a row can start
    // in the middle of a byte. Indices 1, 2, 3 become 0x12 and 0x30.
    for (size_t i = 0; i < indices.size(); i += 2) {
        uint8_t high = indices[i] & 0x0F;
        uint8_t low = i + 1 < indices.size() ? (indices[i + 1] & 0x0F) : 0;
        data.push_back(static_cast<uint8_t>((high << 4) | low));
    }
    return GtxTexture(0x8B92, 0, width, height, data);
}

Bytes IndexedPicture(int width, int height, std::vector<uint16_t> const& palettes, Bytes const& pixels) {
    Bytes out(4, 0);
    Put16(out, width);
    Put16(out, height);
    // Only whole palettes count: 300 entries give a count of 1, and the 44 left over are not
    // written.
    Put16(out, static_cast<int>(palettes.size() / 256));
    out.insert(out.end(), 2, 0);
    PutPalette(out, palettes, palettes.size() / 256 * 256);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

}  // namespace datakit

namespace datakit {

// Writes the tables one after another, each led by a 16-bit count. The flags and version that go
// into the head also decide which fields follow, so they have to agree with what is written.
Bytes NvlSprite(NvlSpriteTables const& tables) {
    ByteWriter w;
    bool v991 = tables.version == 991;
    w.U16(tables.version).U32(tables.flags).U16(static_cast<int>(tables.modules.size()));
    for (NvlSpriteModule const& m : tables.modules) {
        if (!v991 && m.leadingZero) w.U8(0);
        if (tables.flags & 0x20) w.U16(m.x).U16(m.y);
        if (tables.flags & 0x10) w.U16(m.width).U16(m.height);
    }
    w.U16(static_cast<int>(tables.fmodules.size()));
    for (NvlSpriteFModule const& f : tables.fmodules) {
        w.U8(f.module & 0xFF);
        if (tables.flags & 0x400) {
            // Bits 8-9 of the module number travel in the top of the flags byte: module 0x123 with
            // flags 5 is written as 0x23, then 0x45 after the offsets. The short form below has
            // one-byte offsets and keeps only the module's low 8 bits.
            w.U16(f.x).U16(f.y).U8((f.flags & 0x3F) | ((f.module >> 8) << 6));
        } else {
            w.U8(f.x).U8(f.y).U8(f.flags);
        }
    }
    w.U16(static_cast<int>(tables.frames.size()));
    for (NvlSpriteFrame const& f : tables.frames) w.U8(f.count).U8(0).U16(f.first);
    // Flag 0x1000 leaves the rectangles out. Otherwise they form a block of their own after all
    // the frame entries, not interleaved with them.
    if (!(tables.flags & 0x1000)) {
        for (NvlSpriteFrame const& f : tables.frames) {
            for (int v : f.rect) {
                if (v991) {
                    w.U8(v & 0xFF);
                } else {
                    w.U16(v);
                }
            }
        }
    }
    // Collision boxes take one byte per edge in every version, so -3 is stored as 0xFD.
    if (tables.flags & 0x2000) {
        for (NvlSpriteFrame const& f : tables.frames) {
            for (int v : f.collision) w.U8(v & 0xFF);
        }
    }
    w.U16(static_cast<int>(tables.aframes.size()));
    for (NvlSpriteAFrame const& a : tables.aframes) w.U8(a.frame).U8(a.time).U16(a.x).U16(a.y).U8(a.flags);
    w.U16(static_cast<int>(tables.anims.size()));
    for (NvlSpriteAnim const& a : tables.anims) w.U8(a.count).U8(0).U16(a.first);
    return w.bytes();
}

}  // namespace datakit
