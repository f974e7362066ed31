/*
 * Opens a resource archive, keeps its offset table in memory and reads entries from the one open
 * file when asked. Open stores the table only after its checks have passed; sizes and positions
 * are then computed from it alone, while GetData fetches the bytes and underlies the stream, array
 * and id lookups. They share m_filePos, the tracked position that relative seeks start from, and
 * m_stream, the single live entry stream, so fetching a new stream invalidates the one handed out
 * before.
 */
#include "engine/Lib.h"

#include "engine/LibFormat.h"
#include "platform/BufferStream.h"
#include "platform/DataStream.h"
#include "platform/FileStream.h"
#include "platform/System.h"

Lib::Lib()
    : m_name(nullptr), m_count(0), m_offsets(nullptr), m_ids(nullptr), m_idCount(0), m_idsLoaded(false),
      m_file(nullptr), m_stream(nullptr), m_filePos(0) {
}

Lib::~Lib() {
    Close();
}

int Lib::Open(char const* name) {
    Close();
    // Only the pointer is kept, so the caller's string must stay alive while the archive is open:
    // GetName and the message in GetData use it later.
    m_name = name;
    m_file = new FileStream(name, 1, false);
    if (!m_file->IsValid()) {
        System::Println("Lib::Open: archive %s is missing", name ? name : "(null)");
        Close();
        return 0;
    }
    int fileSize = m_file->Size();
    unsigned char header[LibFormat::kHeaderSize] = {0, 0};
    if (m_file->Read(header, LibFormat::kHeaderSize) != LibFormat::kHeaderSize) {
        System::Println("Lib::Open: archive %s is shorter than its header", name);
        Close();
        return 0;
    }
    int count = header[0] | (header[1] << 8);
    int64_t dataStart = LibFormat::DataStart(count);
    // Checked before the table is allocated and read: a count of 3 needs at least 2 + 3 * 4 = 14
    // bytes.
    if (count < 1 || dataStart > fileSize) {
        System::Println("Lib::Open: archive %s has a bad offset count %d", name, count);
        Close();
        return 0;
    }
    unsigned char* raw = new unsigned char[static_cast<size_t>(count) * LibFormat::kOffsetSize];
    int want = count * LibFormat::kOffsetSize;
    bool ok = m_file->Read(raw, want) == want;
    uint32_t* offsets = new uint32_t[count];
    for (int i = 0; ok && i < count; ++i) {
        unsigned char const* p = raw + i * LibFormat::kOffsetSize;
        offsets[i] = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                     (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
        if (i > 0 && offsets[i] < offsets[i - 1]) {
            System::Println("Lib::Open: archive %s: offset %d decreases", name, i);
            ok = false;
        }
    }
    delete[] raw;
    // The offsets never decrease, so testing the last one bounds them all. The sum is 64-bit and
    // cannot wrap, and passing it means that entry sizes and positions fit the int results of
    // GetSize and GetOffset.
    if (ok && dataStart + offsets[count - 1] > fileSize) {
        System::Println("Lib::Open: archive %s: data area runs past the end of the file", name);
        ok = false;
    }
    if (!ok) {
        delete[] offsets;
        Close();
        return 0;
    }
    m_offsets = offsets;
    m_count = count;
    m_filePos = static_cast<int>(dataStart);
    return 1;
}

void Lib::Close() {
    delete m_file;
    m_file = nullptr;
    m_name = nullptr;
    delete[] m_offsets;
    m_offsets = nullptr;
    m_count = 0;
    m_filePos = 0;
    delete m_stream;
    m_stream = nullptr;
    delete[] m_ids;
    m_ids = nullptr;
    m_idCount = 0;
    m_idsLoaded = false;
}

int Lib::GetSize(int index) const {
    // N offsets delimit N - 1 entries, so the last valid index is m_count - 2. With offsets 0, 10,
    // 10, entry 0 has 10 bytes, entry 1 is empty and index 2 is refused.
    if (m_offsets == nullptr || index < 0 || index >= m_count - 1) {
        return 0;
    }
    return static_cast<int>(m_offsets[index + 1] - m_offsets[index]);
}

int Lib::GetOffset(int index) const {
    if (m_offsets == nullptr || index < 0 || index >= m_count - 1) {
        return 0;
    }
    return static_cast<int>(LibFormat::DataStart(m_count) + m_offsets[index]);
}

unsigned char* Lib::GetData(int index, bool) {
    int size = GetSize(index);
    if (size <= 0 || m_file == nullptr) {
        return nullptr;
    }
    int position = GetOffset(index);
    // The seek is a distance from the tracked position: with m_filePos at 114 and the entry at 50
    // it is -64. Code that moves the file must therefore update m_filePos, as the short-read path
    // does from Tell.
    m_file->Seek(position - m_filePos, 1);
    unsigned char* block = new unsigned char[size];
    int got = m_file->Read(block, size);
    if (got != size) {
        System::Println("Lib::GetData: archive %s: entry %d is cut short", m_name, index);
        delete[] block;
        m_filePos = m_file->Tell();
        return nullptr;
    }
    m_filePos = position + size;
    return block;
}

BufferStream* Lib::GetDataStream(int index) {
    delete m_stream;
    m_stream = nullptr;
    unsigned char* block = GetData(index, false);
    if (block == nullptr) {
        return nullptr;
    }
    m_stream = new BufferStream(1, GetSize(index), block, true);
    return m_stream;
}

int16_t* Lib::ReadShortArray(int index, int* count) {
    // An odd last byte is dropped: 7 bytes give 3 values. For an empty entry one element is still
    // allocated, so the caller has an array to free.
    int n = GetSize(index) / 2;
    int16_t* values = new int16_t[n > 0 ? n : 1];
    BufferStream* stream = n > 0 ? GetDataStream(index) : nullptr;
    if (stream == nullptr) {
        n = 0;
    } else {
        DataStream data(*stream, DataStream::LITTLE_ENDIAN_ORDER);
        for (int i = 0; i < n; ++i) {
            values[i] = static_cast<int16_t>(data.ReadShort());
        }
    }
    if (count) {
        *count = n;
    }
    return values;
}

int Lib::GetFileMappingId(int id) {
    if (!m_idsLoaded) {
        if (m_offsets == nullptr) {
            return -1;
        }
        delete m_stream;  // the first call always ends the current entry stream
        m_stream = nullptr;
        m_ids = ReadShortArray(0, &m_idCount);
        // Set even when entry 0 gave no ids, so an archive without a table is not read again on
        // each lookup.
        m_idsLoaded = true;
    }
    int limit = m_idCount < m_count ? m_idCount : m_count;
    for (int k = 1; k < limit; ++k) {
        // Stored ids are sign-extended, so a stored 0xFFFF matches -1 and not 65535.
        if (static_cast<int>(m_ids[k]) == id) {
            return k;
        }
    }
    return -1;
}
