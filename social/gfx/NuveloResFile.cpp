/*
 * Finds resources by name in up to two packs, or as loose files, and hands out their bytes whole
 * or as a stream. A pack is a short header, an index sorted by name hash, and records that each
 * hold a 4-byte unpacked size followed by the data. A lookup runs from the manager through the
 * index to GetCheckedSize before memory is allocated for the size a record claims. Reads of a pack
 * share one file stream, so each path sets the position first, and calls from two threads would
 * disturb each other. Record pointers lead into the index and end with Close.
 */
#include "social/gfx/NuveloResFile.h"

#include <zlib.h>

#include <cstring>
#include <new>

#include "social/CNuvelo.h"
#include "social/Online/NuveloPorting.h"

namespace nuvelo {

namespace {
// Two little-endian ints: the record count, then the method, 0 for stored records and 1 for zlib.
const int kHeaderSize = 8;
// Deflate never inflates by more than this ratio.
const uint64_t kMaxInflateRatio = 1032;
// Pack bytes read, and bytes inflated, in one slice of a zlib record.
const int kInflateSlice = 16 * 1024;

// The whole record (from the manager's packs) or file of that name in a new block (length bytes, zero-filled, one byte
// more so that an empty resource has a block too). False when neither exists.
bool FetchResource(CNuveloResourceManager* manager, char const* name, unsigned char*& block, int& length) {
    block = nullptr;
    length = 0;
    if (name == nullptr) {
        return false;
    }
    if (manager != nullptr) {
        void* record = nullptr;
        CNuveloResFile* pack = nullptr;
        int size = 0;
        manager->FindRecord(name, &record, &pack, size);
        // Only record tells whether the name was found; pack may be set after a search in vain. A
        // packed record hides a loose file of the same name.
        if (record != nullptr) {
            block = new (std::nothrow) unsigned char[static_cast<size_t>(size) + 1]();
            if (block == nullptr) {
                SKN_DEBUG_OUT("[CNuveloResFile] No memory for %s\n", name);
                return false;
            }
            // The result is no status: a record that cannot be decoded leaves the block all zeros,
            // and the resource still counts as found with its full length.
            pack->ReadRecordIntoZeros(record, block, static_cast<unsigned int>(size));
            length = size;
            return true;
        }
    }
    CNuveloFileStream file;
    if (!file.Open(name, 1)) {
        return false;
    }
    int size = file.GetLength();
    block = new (std::nothrow) unsigned char[static_cast<size_t>(size) + 1]();
    if (block == nullptr) {
        SKN_DEBUG_OUT("[CNuveloResFile] No memory for %s\n", name);
        return false;
    }
    file.Read(block, size);
    length = size;
    return true;
}
}

// Works in place on ASCII letters alone, whatever the locale; other bytes stay as they are.
char* strlwr(char* text) {
    if (text == nullptr) {
        return text;
    }
    for (char* p = text; *p != '\0'; ++p) {
        if (*p >= 'A' && *p <= 'Z') {
            *p = static_cast<char>(*p - 'A' + 'a');
        }
    }
    return text;
}

// ---- pack

CNuveloResFile::CNuveloResFile() : m_count(0), m_index(nullptr), m_stream(nullptr), m_method(0) {
}

CNuveloResFile::~CNuveloResFile() {
    Close();
}

// A record stream still open on this pack reads 0 bytes from then on, because ReadPacked tests
// m_stream.
void CNuveloResFile::Close() {
    delete[] m_index;
    m_index = nullptr;
    delete m_stream;
    m_stream = nullptr;
    m_count = 0;
}

bool CNuveloResFile::Open(char const* name) {
    // The old pack goes first, so a failed Open leaves the object closed and not on its earlier
    // pack.
    Close();
    CNuveloFileStream* stream = new CNuveloFileStream;
    if (!stream->Open(name, 1)) {
        delete stream;
        return false;
    }
    int64_t length = stream->GetLength();
    int count = stream->ReadIntLE();
    int method = stream->ReadIntLE();
    // The index has one entry more than there are records; its offset marks the end of the last
    // one. Three records give 8 + 8 * 4 = 40. In 64 bits a huge count cannot wrap round and pass
    // the length check.
    int64_t indexEnd = kHeaderSize + 8 * (static_cast<int64_t>(count) + 1);
    if (length < kHeaderSize || count < 0 || indexEnd > length) {
        SKN_DEBUG_OUT("[CNuveloResFile] %s is no pack\n", name);
        delete stream;
        return false;
    }
    Entry* index = new (std::nothrow) Entry[static_cast<size_t>(count) + 1];
    if (index == nullptr) {
        delete stream;
        return false;
    }
    int64_t previous = indexEnd;
    for (int i = 0; i <= count; ++i) {
        index[i].hash = stream->ReadUIntLE();
        index[i].offset = stream->ReadUIntLE();
        // Records lie after the index, inside the file, each after the one before.
        if (index[i].offset < previous || index[i].offset > length) {
            SKN_DEBUG_OUT("[CNuveloResFile] %s: bad record offset\n", name);
            delete[] index;
            delete stream;
            return false;
        }
        previous = index[i].offset;
    }
    // Members are set once the whole index has passed, so a bad pack leaves nothing half open.
    m_count = count;
    m_method = method;
    m_index = index;
    m_stream = stream;
    return true;
}

uint32_t CNuveloResFile::ComputeHash(char const* name) {
    uint32_t hash = 0;
    if (name == nullptr) {
        return hash;
    }
    // Case and slash direction do not matter: "A/b" and "a\B" both run 97, 97 * 31 + 92 = 3099,
    // 3099 * 31 + 98 = 96167. Bytes go in as signed char, so 0xE9 adds -23 whether or not plain
    // char is signed; the pack's hashes have to be made the same way.
    for (char const* p = name; *p != '\0'; ++p) {
        char c = *p;
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        } else if (c == '/') {
            c = '\\';
        }
        hash = hash * 31u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    }
    return hash;
}

// Compares hashes alone, as the index holds no names, so two names with one hash cannot be told
// apart. The search relies on hashes in ascending unsigned order, which Open does not check.
void* CNuveloResFile::FindRecord(char const* name) {
    if (m_stream == nullptr || m_count <= 0 || name == nullptr) {
        return nullptr;
    }
    uint32_t hash = ComputeHash(name);
    int low = 0;
    int high = m_count - 1;
    int middle = m_count / 2;
    while (m_index[middle].hash != hash) {
        if (high <= low) {
            return nullptr;
        }
        if (m_index[middle].hash > hash) {
            high = middle - 1;
        } else {
            low = middle + 1;
        }
        // When the range has run out, the middle may fall on an entry already seen; it is compared
        // once more and the test of high against low then ends the loop.
        middle = (low + high) / 2;
        if (middle < 0 || middle >= m_count) {
            return nullptr;
        }
    }
    return &m_index[middle];
}

CNuveloResFile::Entry* CNuveloResFile::EntryOf(void* record) const {
    Entry* entry = static_cast<Entry*>(record);
    // The closing index entry is left out, so entry[1] exists for whatever entry is returned. A
    // null pointer, one from another pack or one used after Close gives null.
    if (entry == nullptr || m_index == nullptr || entry < m_index || entry >= m_index + m_count) {
        return nullptr;
    }
    return entry;
}

int CNuveloResFile::GetRecordPackedSize(void* record) {
    Entry* entry = EntryOf(record);
    // Counts the 4-byte size in front of the data: offsets 40 and 100 make 60, of which 56 are
    // data.
    return entry != nullptr ? static_cast<int>(entry[1].offset - entry[0].offset) : 0;
}

unsigned int CNuveloResFile::GetRecordSize(void* record) {
    Entry* entry = EntryOf(record);
    // Reading the size leaves the pack's stream on the record's first data byte. A result of 0 can
    // mean an empty record or a failure; GetCheckedSize tells some of these apart by the packed
    // size.
    if (entry == nullptr || GetRecordPackedSize(record) < 4 || !m_stream->SetPosition(static_cast<int>(entry->offset))) {
        return 0;
    }
    return m_stream->ReadUIntLE();
}

bool CNuveloResFile::GetCheckedSize(void* record, unsigned int& size) {
    size = 0;
    int packed = GetRecordPackedSize(record);
    if (packed < 4) {
        return false;
    }
    unsigned int stored = GetRecordSize(record);
    uint64_t data = static_cast<uint64_t>(packed) - 4;
    // A stored record has to be exactly its data; a packed one may claim up to 1032 times as much,
    // so 10 data bytes allow 10320. This stops a damaged size from causing a huge allocation.
    bool fits = m_method == 0 ? stored == data : stored <= data * kMaxInflateRatio;
    // The upper limit leaves room for the one extra byte callers allocate and keeps the size
    // within an int.
    if (!fits || stored > 0x7FFFFFFEu) {
        return false;
    }
    size = stored;
    return true;
}

// Returns 0 on each path, so success shows only in the destination, which is left untouched on
// failure. A capacity below the record's size is refused, not filled in part.
int CNuveloResFile::ReadRecord(void* record, void* destination, unsigned int capacity) {
    Entry* entry = EntryOf(record);
    if (entry == nullptr || destination == nullptr) {
        return 0;
    }
    unsigned int size = 0;
    if (!GetCheckedSize(record, size) || size > capacity) {
        return 0;
    }
    int data = GetRecordPackedSize(record) - 4;
    if (m_method == 0) {
        m_stream->SetPosition(static_cast<int>(entry->offset) + 4);
        // Read into a block of its own first, so that a short read does not leave half a record in
        // the destination.
        unsigned char* bytes = new (std::nothrow) unsigned char[static_cast<size_t>(data) + 1];
        if (bytes == nullptr) {
            return 0;
        }
        if (m_stream->Read(bytes, data) == data) {
            memcpy(destination, bytes, static_cast<size_t>(data));
        }
        delete[] bytes;
        return 0;
    }
    if (m_method != 1) {
        return 0;  // no decoder for this method
    }
    // The record is inflated twice from the pack, a slice at a time: once to check that it
    // is whole, then straight into the destination, so that a damaged record leaves the
    // destination untouched without a copy of the record beside it.
    unsigned char* slices = new (std::nothrow) unsigned char[2 * kInflateSlice];
    // The first half of slices takes packed bytes; the second takes the output of the checking
    // pass, which is thrown away.
    if (slices != nullptr && InflateRecord(static_cast<int>(entry->offset) + 4, data, slices, nullptr, size, slices + kInflateSlice)) {
        InflateRecord(static_cast<int>(entry->offset) + 4, data, slices, static_cast<unsigned char*>(destination), size,
                      nullptr);
    }
    delete[] slices;
    return 0;
}

// For a destination already filled with zeros, as FetchResource makes it. That allows a single
// inflating pass without the check beforehand: on failure the partial output is wiped back to
// zeros. Methods other than zlib go through ReadRecord.
int CNuveloResFile::ReadRecordIntoZeros(void* record, void* destination, unsigned int capacity) {
    Entry* entry = EntryOf(record);
    unsigned int size = 0;
    if (m_method != 1 || entry == nullptr || destination == nullptr || !GetCheckedSize(record, size) || size > capacity) {
        return ReadRecord(record, destination, capacity);
    }
    unsigned char* in = new (std::nothrow) unsigned char[kInflateSlice];
    if (in != nullptr && !InflateRecord(static_cast<int>(entry->offset) + 4, GetRecordPackedSize(record) - 4, in,
                                        static_cast<unsigned char*>(destination), size, nullptr)) {
        memset(destination, 0, size);
    }
    delete[] in;
    return 0;
}

// With a destination it writes there and offers zlib no more room than size leaves. Without one it
// inflates into scratch, overwriting it for each slice, and only counts. Both in and scratch have
// to hold kInflateSlice bytes.
bool CNuveloResFile::InflateRecord(int offset, int packed, unsigned char* in, unsigned char* destination,
                                   unsigned int size, unsigned char* scratch) {
    if (!m_stream->SetPosition(offset)) return false;
    z_stream z;
    memset(&z, 0, sizeof(z));
    if (inflateInit(&z) != Z_OK) return false;
    int left = packed;
    uint64_t produced = 0;
    int result = Z_OK;
    while (result == Z_OK) {
        if (z.avail_in == 0) {
            // Packed bytes used up before the zlib end: result is still Z_OK, so the record does
            // not count as whole.
            if (left == 0) break;
            int const want = left < kInflateSlice ? left : kInflateSlice;
            if (m_stream->Read(in, want) != want) break;
            left -= want;
            z.next_in = in;
            z.avail_in = static_cast<uInt>(want);
        }
        if (destination != nullptr) {
            z.next_out = destination + produced;
            uint64_t const room = size - produced;
            z.avail_out = static_cast<uInt>(room < kInflateSlice ? room : kInflateSlice);
        } else {
            z.next_out = scratch;
            z.avail_out = kInflateSlice;
        }
        uInt const before = z.avail_out;
        result = inflate(&z, Z_NO_FLUSH);
        produced += before - z.avail_out;
        // Reached when inflating into scratch, where the room is not tied to size: a record longer
        // than it claims stops here.
        if (produced > size) break;
        // Z_BUF_ERROR is no damage in itself; with the input used up and packed bytes left, the
        // next slice lets zlib go on.
        if (result == Z_BUF_ERROR && z.avail_in == 0 && left > 0) result = Z_OK;
    }
    inflateEnd(&z);
    // Z_STREAM_END also means that zlib found the checksum right, so both content and length are
    // proved.
    bool const whole = result == Z_STREAM_END && produced == size;
    if (!whole && destination == nullptr) SKN_DEBUG_OUT("[CNuveloResFile] Damaged record (zlib %d)\n", result);
    return whole;
}

bool CNuveloResFile::CheckRecord(void* record) {
    Entry* entry = EntryOf(record);
    unsigned int size = 0;
    if (entry == nullptr || !GetCheckedSize(record, size)) return false;
    // A stored record has no checksum; its size matching its data is all there is to test.
    if (m_method == 0) return true;
    if (m_method != 1) return false;
    unsigned char* slices = new (std::nothrow) unsigned char[2 * kInflateSlice];
    bool const whole = slices != nullptr && InflateRecord(static_cast<int>(entry->offset) + 4,
                                                          GetRecordPackedSize(record) - 4, slices, nullptr, size,
                                                          slices + kInflateSlice);
    delete[] slices;
    return whole;
}

int CNuveloResFile::RecordDataOffset(void* record) {
    Entry* entry = EntryOf(record);
    return entry != nullptr ? static_cast<int>(entry->offset) + 4 : -1;
}

int CNuveloResFile::ReadPacked(int offset, void* destination, int count) {
    // Sets the position on each call, so several record streams on one pack can take turns. The
    // count is not held to one record: the caller has to stay inside its own.
    if (m_stream == nullptr || offset < 0 || count <= 0 || !m_stream->SetPosition(offset)) return 0;
    return m_stream->Read(destination, count);
}

// ---- a record a piece at a time

CNuveloRecordStream::CNuveloRecordStream(CNuveloResFile* pack, void* record, int size)
    : m_pack(pack), m_dataOffset(pack != nullptr ? pack->RecordDataOffset(record) : -1),
      m_packed(pack != nullptr ? pack->GetRecordPackedSize(record) - 4 : 0), m_size(size < 0 ? 0 : size),
      m_position(0), m_zlib(pack != nullptr && pack->GetMethod() == 1), m_open(false), m_packedRead(0),
      m_in(nullptr), m_inflater(nullptr) {
    // A null pack or a pointer that is no record of it gives offset -1. The stream then stays
    // closed with size 0, and Read returns 0.
    if (m_dataOffset < 0 || m_packed < 0) {
        m_size = 0;
        return;
    }
    m_open = true;
    if (!m_zlib) return;
    // The parentheses zero the structure, which inflateInit needs: null allocator fields select
    // zlib's own.
    z_stream* z = new (std::nothrow) z_stream();
    m_in = new (std::nothrow) unsigned char[kInflateSlice];
    if (z == nullptr || m_in == nullptr || inflateInit(z) != Z_OK) {
        // inflateInit has not succeeded here, so a plain delete is enough; m_in is left for Close.
        // An open zlib stream thus has an inflater, which Read relies on.
        delete z;
        m_size = 0;
        m_open = false;
        return;
    }
    m_inflater = z;
}

CNuveloRecordStream::~CNuveloRecordStream() {
    CNuveloRecordStream::Close();
}

void CNuveloRecordStream::Close() {
    // Runs while the inflater still exists, and only on the first Close, so the destructor's
    // second call keeps the verdict. A stream not read to its end is not whole.
    if (m_open) m_whole = m_position == m_size && (!m_zlib || InflaterEnds());
    if (m_inflater != nullptr) {
        z_stream* z = static_cast<z_stream*>(m_inflater);
        inflateEnd(z);
        delete z;
        m_inflater = nullptr;
    }
    delete[] m_in;
    m_in = nullptr;
    m_open = false;
}

// After the record's size is read: true when the zlib stream ends there, its checksum
// right, with no byte more.
bool CNuveloRecordStream::InflaterEnds() {
    z_stream* z = static_cast<z_stream*>(m_inflater);
    if (z == nullptr) return false;
    unsigned char beyond = 0;
    for (;;) {
        if (z->avail_in == 0) {
            int const rest = m_packed - m_packedRead;
            int const slice = rest < kInflateSlice ? rest : kInflateSlice;
            // With no packed bytes left, inflate is still called: it can report an end it has
            // already reached, and otherwise fails.
            if (slice > 0) {
                if (m_pack->ReadPacked(m_dataOffset + m_packedRead, m_in, slice) != slice) return false;
                m_packedRead += slice;
                z->next_in = m_in;
                z->avail_in = static_cast<uInt>(slice);
            }
        }
        z->next_out = &beyond;
        z->avail_out = 1;
        int const result = inflate(z, Z_NO_FLUSH);
        // One byte of room is offered; still having it at the end shows that the data held nothing
        // beyond the stated size.
        if (result == Z_STREAM_END) return z->avail_out == 1;
        if (z->avail_out == 0) return false;  // more than its size
        if (result != Z_OK) return false;     // damaged, or the packed bytes ran out
    }
}

// Gives fewer bytes than asked at the record's end, on damaged data or when the packed bytes run
// out. Zlib output goes straight into the buffer, and input not yet used stays in m_in for the
// next call.
int CNuveloRecordStream::Read(void* buffer, int count) {
    if (!m_open || buffer == nullptr || count <= 0) return 0;
    int const left = m_size - m_position;
    int const want = count < left ? count : left;
    if (want <= 0) return 0;
    if (!m_zlib) {
        int const got = m_pack->ReadPacked(m_dataOffset + m_position, buffer, want);
        m_position += got > 0 ? got : 0;
        return got > 0 ? got : 0;
    }
    z_stream* z = static_cast<z_stream*>(m_inflater);
    z->next_out = static_cast<unsigned char*>(buffer);
    z->avail_out = static_cast<uInt>(want);
    while (z->avail_out > 0) {
        if (z->avail_in == 0) {
            int const rest = m_packed - m_packedRead;
            if (rest <= 0) break;
            int const slice = rest < kInflateSlice ? rest : kInflateSlice;
            if (m_pack->ReadPacked(m_dataOffset + m_packedRead, m_in, slice) != slice) break;
            m_packedRead += slice;
            z->next_in = m_in;
            z->avail_in = static_cast<uInt>(slice);
        }
        int const result = inflate(z, Z_NO_FLUSH);
        if (result == Z_STREAM_END) break;
        if (result != Z_OK && !(result == Z_BUF_ERROR && z->avail_in == 0)) break;
    }
    int const got = want - static_cast<int>(z->avail_out);
    m_position += got;
    return got;
}

bool CNuveloRecordStream::SetPosition(int position) {
    // Moves forward only, since zlib data cannot be run backwards without starting again. Code
    // that rewinds, as CNuveloImage::GetImageType does, needs another kind of stream.
    if (position < m_position || position > m_size) return position == m_position;
    unsigned char skip[256];
    while (m_position < position) {
        // Going forward means reading and dropping: from 0 to 600 takes steps of 256, 256 and 88.
        // A failed read leaves the position part of the way.
        int const step = position - m_position < static_cast<int>(sizeof skip) ? position - m_position
                                                                              : static_cast<int>(sizeof skip);
        if (Read(skip, step) != step) return false;
    }
    return true;
}

CNuveloStream* CNuveloRecordStream::Open(CNuveloResourceManager* manager, char const* name) {
    if (manager != nullptr && name != nullptr) {
        void* record = nullptr;
        CNuveloResFile* pack = nullptr;
        int size = 0;
        manager->FindRecord(name, &record, &pack, size);
        if (record != nullptr) {
            // The record is inflated once here just to prove it whole, so that a caller using
            // pieces as they come, such as a texture load, does not meet damage half way. The pack
            // has to outlive the stream.
            if (pack->CheckRecord(record)) return new CNuveloRecordStream(pack, record, size);
            // A damaged record gives an empty stream and not null, and a loose file of that name
            // is not tried.
            return new CNuveloMemoryStream(nullptr, 0);
        }
    }
    // A loose file: read whole, as the by-name memory stream reads it.
    unsigned char* block = nullptr;
    int length = 0;
    CNuveloMemoryStream* stream = new CNuveloMemoryStream(nullptr, 0);
    // The null manager makes FetchResource skip the packs, which have been searched already.
    if (FetchResource(nullptr, name, block, length)) stream->Adopt(block, length);
    return stream;
}

// ---- manager

CNuveloResourceManager::CNuveloResourceManager() {
    m_slots[0] = nullptr;
    m_slots[1] = nullptr;
}

void CNuveloResourceManager::AddResFile(CNuveloResFile* pack) {
    // The manager keeps bare pointers, so a pack has to be removed before it is deleted. With both
    // slots taken a further pack is ignored without notice.
    if (pack == nullptr || m_slots[0] == pack || m_slots[1] == pack) {
        return;
    }
    for (CNuveloResFile*& slot : m_slots) {
        if (slot == nullptr) {
            slot = pack;
            return;
        }
    }
}

void CNuveloResourceManager::RemoveResFile(CNuveloResFile* pack) {
    for (CNuveloResFile*& slot : m_slots) {
        if (slot == pack && pack != nullptr) {
            slot = nullptr;
            return;
        }
    }
}

void CNuveloResourceManager::FindRecord(char const* name, void** record, CNuveloResFile** pack, int& size) {
    *record = nullptr;
    *pack = nullptr;
    size = 0;
    // Slot order is search order, so the first pack wins when both hold the name.
    for (CNuveloResFile* slot : m_slots) {
        if (slot == nullptr) {
            continue;
        }
        *pack = slot;
        void* found = slot->FindRecord(name);
        unsigned int unpacked = 0;
        // A record whose size fails the check is passed over, and the next pack gets its chance.
        if (found != nullptr && slot->GetCheckedSize(found, unpacked)) {
            *record = found;
            size = static_cast<int>(unpacked);
            return;
        }
    }
}

CNuveloMemoryStream* CNuveloResourceManager::GetResourceAsStream(char const* name) {
    unsigned char* block = nullptr;
    int length = 0;
    if (!FetchResource(this, name, block, length)) {
        // Null when nothing was found, unlike the by-name CNuveloMemoryStream constructor, which
        // ends up empty.
        return nullptr;
    }
    CNuveloMemoryStream* stream = new CNuveloMemoryStream(nullptr, 0);
    stream->Adopt(block, length);
    return stream;
}

CNuveloResourceManager* GetResourceManager() {
    // Without an instance there is no manager, and by-name streams then look for loose files
    // alone.
    return g_pNuveloInstance != nullptr ? g_pNuveloInstance->GetResourceManager() : nullptr;
}

// The by-name memory stream: here beside the lookup it is made from.
CNuveloMemoryStream::CNuveloMemoryStream(char const* name) {
    unsigned char* block = nullptr;
    int length = 0;
    if (FetchResource(GetResourceManager(), name, block, length)) {
        Adopt(block, length);
    } else {
        m_buffer.Open(0, 0, nullptr, false);
    }
}

}  // namespace nuvelo
