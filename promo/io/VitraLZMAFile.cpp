/*
 * Reads little-endian integers from a file source that it owns, passing the bytes through as
 * stored, with no decompression here. The integer readers go through ReadLittleEndian() to read(),
 * which sets m_failed on a short read; from then on they return 0 without touching the file.
 */
#include "promo/io/VitraLZMAFile.h"

#include "promo/io/VitraIFileReadI.h"
#include "promo/util/VitraNew.h"

VitraLZMAFile* VitraLZMAFile::Open(char const* name, int a, int b, bool) {
    VitraIFileReadI* source = VitraIFileReadI::Open(const_cast<char*>(name), a, b);
    if (source == nullptr) return nullptr;
    return new (VITRA_TAG) VitraLZMAFile(source);
}

void VitraLZMAFile::Close(VitraLZMAFile*& stream) {
    delete stream;
    stream = nullptr;
}

int VitraLZMAFile::GetSize(char const* name, int a, int b, bool c) {
    VitraLZMAFile* stream = Open(name, a, b, c);
    if (stream == nullptr) return 0;
    Close(stream);
    return VitraIFileReadI::GetSize(const_cast<char*>(name), a, b);
}

VitraLZMAFile::~VitraLZMAFile() { delete m_source; }

int VitraLZMAFile::read(void* dst, unsigned int n) {
    if (n == 0) {
        return -1;  // nothing read, but nothing went wrong either
    }
    int const got = m_source != nullptr ? m_source->Read(dst, n) : 0;
    // Partial data counts as failure, though the bytes that arrived are already in dst.
    if (got == 0 || static_cast<unsigned int>(got) != n) {
        m_failed = true;
        return -1;
    }
    return 0;
}

int VitraLZMAFile::skip(int n) { return m_source != nullptr ? m_source->Skip(n) : 0; }

// bytes must be at most 8, the size of raw. A result of 0 may be a real value or a failure.
uint64_t VitraLZMAFile::ReadLittleEndian(unsigned int bytes) {
    unsigned char raw[8] = {};
    if (m_failed || read(raw, bytes) != 0) {
        return 0;
    }
    uint64_t value = 0;
    // Starts from the last, most significant byte: 34 12 gives 0x12, then 0x1234.
    for (unsigned int i = bytes; i-- > 0;) {
        value = value << 8 | raw[i];
    }
    return value;
}

// One- and two-byte values are not sign-extended: FF reads as 255.
int VitraLZMAFile::readChar() { return static_cast<int>(ReadLittleEndian(1)); }
int VitraLZMAFile::readShort() { return static_cast<int>(ReadLittleEndian(2)); }
int32_t VitraLZMAFile::readInt() { return static_cast<int32_t>(static_cast<uint32_t>(ReadLittleEndian(4))); }
// Returns the eight bytes as an integer; no floating-point conversion takes place.
int64_t VitraLZMAFile::readDouble() { return static_cast<int64_t>(ReadLittleEndian(8)); }

int64_t VitraLZMAFile::length() const { return m_source != nullptr ? m_source->Length() : 0; }
