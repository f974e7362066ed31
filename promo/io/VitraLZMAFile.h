#pragma once
#include <cstdint>

class VitraIResourceReadI;

// Typed little-endian reads from one byte source, which the stream owns. Bytes pass
// through unchanged. A read that gets fewer bytes than asked for fails, and the stream
// stays failed: every later typed value reads as 0, never as stale bytes.
class VitraLZMAFile {
public:
    // Null (after "file open err") when the file cannot be opened.
    static VitraLZMAFile* Open(char const* name, int, int, bool);
    static void Close(VitraLZMAFile*& stream);
    static int GetSize(char const* name, int, int, bool);  // 0 for a missing file

    explicit VitraLZMAFile(VitraIResourceReadI* source) : m_source(source) {}
    ~VitraLZMAFile();

    int read(void* dst, unsigned int n);  // 0 when all n bytes came, else -1 (also for n = 0)
    int skip(int n);
    int readChar();          // unsigned byte
    int readShort();         // unsigned 16 bits
    int32_t readInt();
    int64_t readDouble();    // the raw 8 bytes

    bool failed() const { return m_failed; }
    int64_t length() const;  // the source's size in bytes

private:
    VitraLZMAFile(VitraLZMAFile const&) = delete;
    VitraLZMAFile& operator=(VitraLZMAFile const&) = delete;
    uint64_t ReadLittleEndian(unsigned int bytes);

    VitraIResourceReadI* m_source;
    bool m_failed = false;
};
