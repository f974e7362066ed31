#pragma once
#include <cstdint>

#include "platform/StreamFeeder.h"

class BufferStream;
class FileStream;

// Reader of one resource archive (layout in LibFormat.h); reusable for many archives in turn.
//
// Open reads and checks the whole offset table once (decreasing offsets or a data area
// past the end of the file refuse the archive: it stays closed). Entries are read from the
// file on demand into blocks of their own, by index or by id through the id table in
// entry 0. At most one entry stream is alive per archive: the next GetDataStream, the first
// GetFileMappingId and Close destroy it with its block. Allocates per call (one block per
// entry read); the offsets and the id table live until Close.
class Lib : public StreamFeeder {
public:
    Lib();
    ~Lib();

    int Open(char const* name);              // 1 when open, 0 (closed) when refused
    void Close();

    int GetCount() const { return m_count; } // N, the number of offsets; 0 while closed
    char const* GetName() const { return m_name; }
    bool IsOpen() const { return m_file != nullptr; }

    int GetSize(int index) const;            // 0 outside 0..N-2
    int GetOffset(int index) const;          // file position of the entry, 0 outside 0..N-2
    // The entry's bytes in a new block the caller frees with delete[]; null for an empty or
    // missing entry, a closed archive or a short read. The flag has no effect.
    unsigned char* GetData(int index, bool flag = false);
    // A stream over the entry, owned by the archive (see above); null like GetData.
    BufferStream* GetDataStream(int index);
    // GetSize(index) / 2 little-endian 16-bit values in a new array the caller frees with
    // delete[]; *count gets their number. Never null while the allocation succeeds.
    int16_t* ReadShortArray(int index, int* count = nullptr);
    // The first entry index from 1 up whose id equals id; -1 when none. Loads the id table
    // on the first call; ids past the real length of entry 0 are never matched.
    int GetFileMappingId(int id);

private:
    char const* m_name;
    int m_count;
    uint32_t* m_offsets;
    int16_t* m_ids;
    int m_idCount;
    bool m_idsLoaded;
    FileStream* m_file;
    BufferStream* m_stream;
    int m_filePos;
};
