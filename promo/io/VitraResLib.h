#pragma once
#include <cstdint>

class VitraLZMAFile;

// The offset table of a resource library (layout in VitraResLibFormat.h), as absolute
// file offsets. An entry whose closing offset is below its own or past the end of the
// file has size 0.
class VitraResLibHeader {
public:
    VitraResLibHeader() = default;
    ~VitraResLibHeader() { Free(); }

    // The data-area start; -1 without a stream, -2 for a count below 1, -3 for an offset
    // table the file cannot hold (checked before allocating).
    int LoadHeader(VitraLZMAFile* stream, unsigned int base);
    uint32_t GetOffset(unsigned int i) const;  // 0 for i >= N
    uint32_t GetSize(unsigned int i) const;    // 0 for i + 1 >= N
    uint32_t count() const { return m_count; }
    // Entry i is well ordered but the file ends before its closing offset.
    bool IsCut(unsigned int i) const;
    void Free();

private:
    VitraResLibHeader(VitraResLibHeader const&) = delete;
    VitraResLibHeader& operator=(VitraResLibHeader const&) = delete;

    uint32_t* m_offsets = nullptr;
    uint32_t m_count = 0;
    uint64_t m_fileSize = 0;
};

// Indexed, forward-only access to the entries of a resource library file. Entries are read
// in ascending order; asking for an entry behind the read position fails.
class VitraResLib {
public:
    // Null for a missing file or a bad header.
    static VitraResLib* Open(char const* name, int, int, bool);
    static void Close(VitraResLib*& lib);

    ~VitraResLib();

    uint32_t GetFileOffset(int i) const { return i < 0 ? 0 : m_header.GetOffset(static_cast<unsigned int>(i)); }
    uint32_t GetFileSize(int i) const { return i < 0 ? 0 : m_header.GetSize(static_cast<unsigned int>(i)); }
    uint32_t entryCount() const { return m_header.count() > 0 ? m_header.count() - 1 : 0; }

    // Reads entry i into buffer; a null buffer is allocated to the entry's size (tagged,
    // zero-filled; the caller frees it with delete[]). A caller's own buffer must hold the
    // entry. 1 on success; 0 when the entry lies behind the read position or the file ends
    // inside it (a buffer allocated here is freed again and the pointer cleared).
    int ReadFile(char*& buffer, int i);

private:
    VitraResLib() = default;

    VitraLZMAFile* m_stream = nullptr;
    VitraResLibHeader m_header;
    int32_t m_nextEntry = 0;
    uint64_t m_position = 0;  // absolute read position
};
