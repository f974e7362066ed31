/*
 * Reads the entries of a resource library file from front to back. Opening loads the offset table
 * and leaves the stream at the start of the data. From then on m_position tracks the stream, and
 * ReadFile compares it with an entry's absolute offset to find how many bytes to skip, since it
 * cannot go back.
 */
#include "promo/io/VitraResLib.h"

#include "promo/io/VitraLZMAFile.h"
#include "promo/io/VitraResLibFormat.h"
#include "promo/util/VitraNew.h"

int VitraResLibHeader::LoadHeader(VitraLZMAFile* stream, unsigned int base) {
    if (stream == nullptr) return -1;
    Free();
    // The count is signed, so 0x8000 and above turn negative and fail the check below.
    int const count = static_cast<int16_t>(static_cast<uint16_t>(stream->readShort()));
    if (stream->failed() || count < 1) return -2;
    // With base 0 and three offsets the data starts at 2 + 4 x 3 = 14.
    uint64_t const dataStart = vitrareslib::DataStart(base, static_cast<uint32_t>(count));
    int64_t const fileSize = stream->length();
    if (fileSize < 0 || dataStart > static_cast<uint64_t>(fileSize)) return -3;
    m_offsets = new (VITRA_TAG) uint32_t[count];
    for (int i = 0; i < count; ++i) {
        uint64_t const offset = static_cast<uint32_t>(stream->readInt()) + dataStart;
        // Clamped rather than wrapped, so an oversized offset cannot pass for a small one.
        m_offsets[i] = offset > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(offset);
    }
    if (stream->failed()) {
        Free();
        return -3;
    }
    m_count = static_cast<uint32_t>(count);
    m_fileSize = static_cast<uint64_t>(fileSize);
    return static_cast<int>(dataStart);
}

uint32_t VitraResLibHeader::GetOffset(unsigned int i) const { return i < m_count ? m_offsets[i] : 0; }

uint32_t VitraResLibHeader::GetSize(unsigned int i) const {
    // The last offset only closes the entry before it. The sum is 64 bits wide so that the largest
    // i does not wrap to 0.
    if (static_cast<uint64_t>(i) + 1 >= m_count) return 0;
    uint32_t const from = m_offsets[i], to = m_offsets[i + 1];
    if (to < from || to > m_fileSize) return 0;
    return to - from;
}

bool VitraResLibHeader::IsCut(unsigned int i) const {
    if (static_cast<uint64_t>(i) + 1 >= m_count) return false;
    return m_offsets[i + 1] >= m_offsets[i] && m_offsets[i + 1] > m_fileSize;
}

void VitraResLibHeader::Free() {
    delete[] m_offsets;
    m_offsets = nullptr;
    m_count = 0;
    m_fileSize = 0;
}

VitraResLib* VitraResLib::Open(char const* name, int a, int b, bool c) {
    VitraResLib* lib = new (VITRA_TAG) VitraResLib();
    lib->m_stream = VitraLZMAFile::Open(name, a, b, c);
    int const dataStart = lib->m_stream != nullptr ? lib->m_header.LoadHeader(lib->m_stream, 0) : -1;
    if (dataStart < 0) {
        Close(lib);
        return nullptr;
    }
    lib->m_nextEntry = 0;
    lib->m_position = static_cast<uint64_t>(dataStart);
    return lib;
}

void VitraResLib::Close(VitraResLib*& lib) {
    delete lib;
    lib = nullptr;
}

VitraResLib::~VitraResLib() { VitraLZMAFile::Close(m_stream); }

int VitraResLib::ReadFile(char*& buffer, int i) {
    uint32_t const size = GetFileSize(i);
    uint64_t const start = GetFileOffset(i);
    if (m_stream == nullptr || (size > 0 && start < m_position)) return 0;
    // A cut entry also reports size 0; without this test it would pass for an empty entry and
    // return 1.
    if (i >= 0 && m_header.IsCut(static_cast<unsigned int>(i))) return 0;
    bool const allocated = buffer == nullptr;
    if (allocated) {
        // An empty entry still gets one byte, so the caller has an array to free after success.
        buffer = new (VITRA_TAG) char[size > 0 ? size : 1];
    }
    if (size > 0) {
        uint64_t const gap = start - m_position;
        if (gap > INT32_MAX || (gap > 0 && m_stream->skip(static_cast<int>(gap)) != 0) ||
            m_stream->read(buffer, size) != 0) {
            if (allocated) {
                delete[] buffer;
                buffer = nullptr;
            }
            return 0;
        }
        m_position = start + size;
    }
    m_nextEntry = i + 1;
    return 1;
}
