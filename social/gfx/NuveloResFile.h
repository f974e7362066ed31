#pragma once
#include <cstdint>

#include "social/gfx/NuveloStream.h"

// The overlay's resource packs (".pak" files of the data folder) and the manager that finds a
// resource by name in up to two of them.
//
// A pack: u32 LE record count N, u32 LE storage method (0 stored, 1 zlib, 2 not decoded),
// N + 1 index entries {name hash, record offset} sorted by hash (unsigned), the last one an
// end marker, then the records. A record is its unpacked size (u32 LE) and its data.
namespace nuvelo {

class CNuveloResourceManager;

// Lower-cases the ASCII letters of text in place; returns text.
char* strlwr(char* text);

class CNuveloResFile {
public:
    struct Entry {
        uint32_t hash;
        uint32_t offset;
    };

    CNuveloResFile();
    virtual ~CNuveloResFile();

    // Opens a pack of the data folder. False, and the pack stays closed, when the file does
    // not open, N is negative, the index does not fit in the file, or an offset lies before
    // the records, past the end of the file or before the one ahead of it.
    bool Open(char const* name);
    void Close();
    bool IsOpen() const { return m_stream != nullptr; }

    // Case-insensitive, '/' counted as '\'.
    static uint32_t ComputeHash(char const* name);

    // The record's handle (its index entry), or null.
    void* FindRecord(char const* name);
    int GetRecordPackedSize(void* record);
    unsigned int GetRecordSize(void* record);
    // The unpacked size when the record can be read whole: a stored record holds exactly
    // that many bytes, a packed one no more than the deflate format can inflate to. False
    // for a record that is damaged that way, which lookups treat as missing.
    bool GetCheckedSize(void* record, unsigned int& size);
    // Fills destination with the record's resource when it fits the capacity and decodes
    // whole; otherwise the destination is left untouched. Returns 0.
    int ReadRecord(void* record, void* destination, unsigned int capacity);
    // The same into a destination of zeros, inflated once: a record found damaged on the way
    // leaves it zeros again.
    int ReadRecordIntoZeros(void* record, void* destination, unsigned int capacity);

    int GetRecordCount() const { return m_count; }
    int GetMethod() const { return m_method; }

    // For reading a record a piece at a time (CNuveloRecordStream): true when the record
    // decodes whole (a stored one always, once its size is checked; a zlib one is inflated
    // into a scratch slice to see).
    bool CheckRecord(void* record);
    // Where the record's data (after its size) starts in the pack; -1 for no record.
    int RecordDataOffset(void* record);
    // count bytes of the pack from offset; the bytes read.
    int ReadPacked(int offset, void* destination, int count);

private:
    Entry* EntryOf(void* record) const;
    // Inflates the zlib record of `packed` bytes at `offset` a slice at a time through `in`:
    // into destination (size bytes of room), or with no destination into `scratch` only,
    // to check it. True when the stream ends whole after exactly size bytes.
    bool InflateRecord(int offset, int packed, unsigned char* in, unsigned char* destination, unsigned int size,
                       unsigned char* scratch);

    int m_count;
    Entry* m_index;
    CNuveloFileStream* m_stream;
    int m_method;
};

// One record of a pack read from start to end without being held whole: a stored record
// straight from the pack, a zlib record inflated a slice at a time. The pack is read only
// while this stream reads, so it may be shared. Forward only: a position behind the
// current one is refused. Read-only.
class CNuveloRecordStream : public CNuveloValueStream {
public:
    // The record must have passed CheckRecord, or the reader must ask EndedWhole once it has
    // read to the end; its unpacked size is size.
    CNuveloRecordStream(CNuveloResFile* pack, void* record, int size);
    ~CNuveloRecordStream() override;
    CNuveloRecordStream(CNuveloRecordStream const&) = delete;
    CNuveloRecordStream& operator=(CNuveloRecordStream const&) = delete;

    int GetLength() override { return m_size; }
    int GetPosition() override { return m_position; }
    bool SetPosition(int position) override;
    bool Skip(int count) override { return count >= 0 && SetPosition(m_position + count); }
    bool IsReadOnly() override { return true; }
    int Read(void* buffer, int count) override;
    int Write(void const*, int) override { return 0; }
    void WriteByte(int) override {}
    void WriteShortLE(int) override {}
    void WriteIntLE(int) override {}
    void WriteShortBE(int) override {}
    void WriteIntBE(int) override {}
    void Close() override;
    // Once read to its end (and closed): true when the record decoded whole, exactly its
    // size and its checksum right; false for a record read short or damaged.
    bool EndedWhole() const { return m_whole; }
    // Bytes of the pack read for it so far.
    int PackedRead() const { return m_zlib ? m_packedRead : m_position; }

    // The resource of that name as a stream the caller owns: a record of the manager's packs
    // read a piece at a time, else the whole file of that name in the data folder in a memory
    // stream; an empty memory stream when neither exists or the record is damaged.
    static CNuveloStream* Open(CNuveloResourceManager* manager, char const* name);

private:
    bool InflaterEnds();

    CNuveloResFile* m_pack;
    int m_dataOffset;  // the record's data in the pack
    int m_packed;      // its bytes there
    int m_size;        // unpacked
    int m_position;    // unpacked bytes delivered
    bool m_zlib;
    bool m_open;
    bool m_whole = false;
    int m_packedRead;  // packed bytes fed to the inflater
    unsigned char* m_in;
    void* m_inflater;  // the zlib stream
};

class CNuveloResourceManager {
public:
    CNuveloResourceManager();
    virtual ~CNuveloResourceManager() {}

    // Into the first empty slot (0 before 1); a pack already held, or a third one, is not added.
    void AddResFile(CNuveloResFile* pack);
    // Empties the first slot that holds the pack.
    void RemoveResFile(CNuveloResFile* pack);
    // Slot 0's pack first, then slot 1's. Found: record, pack and unpacked size; else record
    // null and size 0.
    void FindRecord(char const* name, void** record, CNuveloResFile** pack, int& size);
    // A new stream the caller owns: the record from a pack, else the whole file of that name
    // in the data folder, else null.
    CNuveloMemoryStream* GetResourceAsStream(char const* name);

    CNuveloResFile* GetSlot(int slot) const { return (slot == 0 || slot == 1) ? m_slots[slot] : nullptr; }

private:
    CNuveloResFile* m_slots[2];
};

// The resource manager of the current overlay object; null without one.
CNuveloResourceManager* GetResourceManager();

}  // namespace nuvelo
