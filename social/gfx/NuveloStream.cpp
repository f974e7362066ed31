/*
 * Turns typed values into bytes and back, and backs the streams with either a file of the data
 * folder or a block of memory. A typed read or write goes through ReadValue or WriteValue, which
 * fix the byte order and then make one call to the stream's own Read or Write. File streams pass
 * that call to a raw file, which builds the path and limits the count; memory streams pass it to a
 * buffer. Making a raw file also resets the shared path globals.
 */
#include "social/gfx/NuveloStream.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/DataStream.h"
#include "platform/ProgramEntry.h"
#include "platform/System.h"

namespace nuvelo {

char const* g_nvlSavePath = "";
char const* g_nvlResourcePath = "";

namespace {
// No separator is put between folder and name, so the folder text has to end with its own.
char const* DataFolder() {
    return g_nuveloAdsolutePath != nullptr ? g_nuveloAdsolutePath : "";
}
}

// ---- typed values

unsigned int CNuveloStream::ReadValue(int size, bool bigEndian) {
    unsigned char bytes[4] = {0, 0, 0, 0};
    // The returned count is not looked at; the zeroed bytes cover a short read. With only 0x34
    // left, a two-byte read gives 0x0034 little-endian and 0x3400 big-endian.
    Read(bytes, size);
    // Move the bytes into a host-order value as they lie in the stream, then let the
    // platform's byte-order helpers put them in the stream's order.
    bool swap = bigEndian != System::IsBigEndian();
    if (size == 1) {
        return bytes[0];
    }
    if (size == 2) {
        uint16_t v;
        memcpy(&v, bytes, 2);
        if (swap) {
            v = static_cast<uint16_t>(DataStream::SwapShort(static_cast<short>(v)));
        }
        // Unsigned here: bytes FF FF give 65535, and ReadShortLE's cast to short makes that -1.
        return v;
    }
    uint32_t v;
    memcpy(&v, bytes, 4);
    if (swap) {
        v = static_cast<uint32_t>(DataStream::SwapInt(static_cast<int>(v)));
    }
    return v;
}

// Negative values arrive as unsigned and keep their low bits: -2 written as two little-endian
// bytes is FE FF.
void CNuveloStream::WriteValue(unsigned int value, int size, bool bigEndian) {
    unsigned char bytes[4];
    bool swap = bigEndian != System::IsBigEndian();
    if (size == 1) {
        bytes[0] = static_cast<unsigned char>(value & 0xFF);
    } else if (size == 2) {
        uint16_t v = static_cast<uint16_t>(value & 0xFFFF);
        if (swap) {
            v = static_cast<uint16_t>(DataStream::SwapShort(static_cast<short>(v)));
        }
        memcpy(bytes, &v, 2);
    } else {
        uint32_t v = value;
        if (swap) {
            v = static_cast<uint32_t>(DataStream::SwapInt(static_cast<int>(v)));
        }
        memcpy(bytes, &v, 4);
    }
    Write(bytes, size);
}

// ---- raw file

CNuveloRawFile::CNuveloRawFile() {
    // Runs for every raw file made, so a different save path must be set after construction to be
    // seen by OpenMacOtherPath.
    g_nvlSavePath = DataFolder();
    g_nvlResourcePath = DataFolder();
}

CNuveloRawFile::~CNuveloRawFile() {
    Close();
}

int CNuveloRawFile::PlatformModeFor(int mode) {
    // Tested first, so create wins over append: mode 10 (8 + 2) gives 32.
    if (mode & (2 | 4)) {
        return 32;  // create or truncate
    }
    if (mode & 8) {
        return 8;   // append
    }
    return 1;       // read
}

bool CNuveloRawFile::OpenPath(char const* path, int mode) {
    return m_file.Open(path, PlatformModeFor(mode), true);
}

bool CNuveloRawFile::Open(char const* name, int mode) {
    Close();
    if (name == nullptr) {
        return false;
    }
    char path[256];
    int n = snprintf(path, sizeof(path), "%s%s", DataFolder(), name);
    // snprintf returns the full length wanted without the terminator, so 255 fits and 256 is
    // already cut.
    if (n < 0 || n >= static_cast<int>(sizeof(path))) {
        return false;  // never opened under a cut path
    }
    return OpenPath(path, mode);
}

bool CNuveloRawFile::OpenMacOtherPath(char const* name, int mode) {
    Close();
    if (name == nullptr) {
        return false;
    }
    char path[512];
    int n = snprintf(path, sizeof(path), "%s%s", g_nvlSavePath != nullptr ? g_nvlSavePath : "", name);
    if (n < 0 || n >= static_cast<int>(sizeof(path))) {
        return false;
    }
    return OpenPath(path, mode);
}

int CNuveloRawFile::Read(void* buffer, unsigned int count) {
    if (count > 0x7FFFFFFFu) {
        count = 0x7FFFFFFFu;
    }
    return m_file.Read(buffer, static_cast<int>(count));
}

int CNuveloRawFile::Write(void const* buffer, unsigned int count) {
    if (count > 0x7FFFFFFFu) {
        count = 0x7FFFFFFFu;
    }
    return m_file.Write(buffer, static_cast<int>(count));
}

int CNuveloRawFile::GetPosition() const {
    return m_file.Tell();
}

int CNuveloRawFile::GetLength() {
    return m_file.IsValid() ? m_file.Size() : 0;
}

bool CNuveloRawFile::Seek(int offset, int origin) {
    static int const kOrigins[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (!m_file.IsValid() || origin < 0 || origin > 2) {
        return false;
    }
    // fseek can accept an offset past the end, so success does not prove there is data to read.
    return fseek(m_file.GetFileHandle(), offset, kOrigins[origin]) == 0;
}

void CNuveloRawFile::Close() {
    m_file.Close();
}

// ---- file stream

CNuveloFileStream::~CNuveloFileStream() {
    m_file.Close();
}

bool CNuveloFileStream::Open(char const* name, int mode) {
    m_mode = mode;
    return m_file.Open(name, mode);
}

bool CNuveloFileStream::OpenMacOtherPath(char const* name, int mode) {
    m_mode = mode;
    return m_file.OpenMacOtherPath(name, mode);
}

int CNuveloFileStream::Read(void* buffer, int count) {
    // Without the test, a count of -1 would become a huge unsigned value.
    return count > 0 ? m_file.Read(buffer, static_cast<unsigned int>(count)) : 0;
}

int CNuveloFileStream::Write(void const* buffer, int count) {
    return count > 0 ? m_file.Write(buffer, static_cast<unsigned int>(count)) : 0;
}

// ---- memory stream

CNuveloMemoryStream::CNuveloMemoryStream(void* block, int length) {
    m_buffer.Open(0, block != nullptr && length > 0 ? length : 0, block, false);
}

CNuveloMemoryStream::CNuveloMemoryStream(int size) {
    if (size < 0) {
        size = 0;
    }
    unsigned char* block = new unsigned char[size > 0 ? size : 1]();
    Adopt(block, size);
}

CNuveloMemoryStream::~CNuveloMemoryStream() {
    CNuveloMemoryStream::Close();
}

void CNuveloMemoryStream::Adopt(unsigned char* block, int length) {
    m_buffer.Open(0, length, block, true);
    m_owned = true;
}

unsigned char* CNuveloMemoryStream::TakeOwnBytes(int count) {
    int const at = GetPosition();
    // Skip comes last, so a refused request leaves the position alone. At position 4 of 10, a
    // count of 6 succeeds and 7 gives null. The bytes still belong to the stream and go with it on
    // Close.
    if (!m_owned || GetBuffer() == nullptr || count < 0 || count > GetLength() - at || !Skip(count)) return nullptr;
    return GetBuffer() + at;
}

bool CNuveloMemoryStream::SetPosition(int position) {
    if (position < 0 || position > GetLength()) {
        return false;
    }
    m_buffer.Seek(position, 0);
    return true;
}

bool CNuveloMemoryStream::Skip(int count) {
    // Summed in 64 bits, since a large count could overflow an int before the range check.
    long long target = static_cast<long long>(GetPosition()) + count;
    if (target < 0 || target > GetLength()) {
        return false;
    }
    m_buffer.Seek(static_cast<int>(target), 0);
    return true;
}

void CNuveloMemoryStream::Close() {
    m_buffer.Close();
    // Reopened on nothing, so length and position can still be asked for after closing.
    m_buffer.Open(0, 0, nullptr, false);
    m_owned = false;
}

}  // namespace nuvelo
