/*
 * Moves bytes between callers and one memory block, with a single position shared by reads, writes
 * and seeks. Reads end at m_size and writes at m_capacity, and a write that passes the old size
 * raises it. With a feeder set, Read collects its bytes from the feeder's pieces instead, while
 * m_position still counts through the whole stream. Open closes whatever was open before and
 * starts again at position 0.
 */
#include "platform/BufferStream.h"

#include <cstring>

#include "platform/StreamFeeder.h"

BufferStream::BufferStream()
    : m_mode(0), m_block(nullptr), m_size(0), m_capacity(0), m_position(0), m_ownsBlock(false),
      m_feeder(nullptr) {
}

BufferStream::BufferStream(int mode, int capacity, void* block) : BufferStream() {
    Open(mode, capacity, block);
}

BufferStream::BufferStream(int mode, int capacity, void* block, bool owns) : BufferStream() {
    Open(mode, capacity, block, owns);
}

BufferStream::~BufferStream() {
    BufferStream::Close();
}

void BufferStream::Open(int mode, int capacity, void* block) {
    Close();
    if (capacity < 0) {
        capacity = 0;
    }
    m_mode = mode;
    m_position = 0;
    m_short = false;
    m_block = static_cast<unsigned char*>(block);
    m_capacity = m_block ? capacity : 0;
    // The whole block counts as valid data from the start, so a stream opened for writing also
    // reports its full capacity as its size.
    m_size = m_capacity;
    m_ownsBlock = false;
    m_isOpen = true;
}

void BufferStream::Open(int mode, int capacity, void* block, bool owns) {
    Open(mode, capacity, block);
    // Set last, because the three-argument Open clears ownership.
    m_ownsBlock = owns;
}

void BufferStream::Close() {
    // A borrowed block keeps its pointer, size and position; only an owned one is freed and
    // emptied.
    if (m_ownsBlock) {
        delete[] m_block;
        m_block = nullptr;
        m_size = 0;
        m_capacity = 0;
    }
    m_isOpen = false;
}

int BufferStream::Read(void* dst, int count) {
    int left = m_size - m_position;
    // With size 10 and position 8, a request for 4 gives n = 2: two bytes are copied, 2 is
    // returned and m_short is set.
    int n = count < left ? count : left;
    if (count > 0 && n < count) m_short = true;
    if (n <= 0 || dst == nullptr) {
        if (count > 0) m_short = true;
        return 0;
    }
    if (m_feeder) {
        int const got = ReadThroughFeeder(static_cast<unsigned char*>(dst), n);
        if (got < count) m_short = true;
        return got;
    }
    // SetCapacity can put the capacity below the size, so the size check above is not enough to
    // keep the copy inside the block.
    if (m_block == nullptr || m_position + n > m_capacity) {
        m_short = true;
        return 0;
    }
    memcpy(dst, m_block + m_position, n);
    m_position += n;
    return n;
}

// The block and capacity fields follow the current piece; the size covers the whole stream.
int BufferStream::ReadThroughFeeder(unsigned char* dst, int n) {
    // The first piece is picked by stream position and entered at offset o; later ones are read
    // from their start. If 6 bytes are wanted and the first piece has 4 left, the loop copies 4,
    // requests the next piece and copies the other 2.
    m_block = reinterpret_cast<unsigned char*>(m_feeder->RequestBufferForOffset(m_position));
    m_capacity = m_feeder->GetCurrentSize();
    int o = m_feeder->GetCurrentOffset();
    int remaining = n;
    int copied = 0;
    while (remaining > 0) {
        if (m_block == nullptr || o < 0 || o > m_capacity) {
            break;  // the pieces hold fewer bytes than the size claims
        }
        int chunk = m_capacity - o;
        if (chunk > remaining) {
            chunk = remaining;
        }
        memcpy(dst + copied, m_block + o, chunk);
        copied += chunk;
        remaining -= chunk;
        if (remaining > 0) {
            m_block = reinterpret_cast<unsigned char*>(m_feeder->RequestNextBuffer());
            m_capacity = m_feeder->GetCurrentSize();
            o = 0;
        }
    }
    m_position += copied;
    return copied;
}

int BufferStream::Write(void const* src, int count) {
    if (count <= 0) {
        return 0;
    }
    int room = m_capacity - m_position;
    int n = count < room ? count : room;
    if (n < count || src == nullptr || m_block == nullptr) m_short = true;
    if (n <= 0 || src == nullptr || m_block == nullptr) {
        return 0;
    }
    memcpy(m_block + m_position, src, n);
    m_position += n;
    if (m_position > m_size) {
        m_size = m_position;
    }
    return n;
}

void BufferStream::Write(Stream& src, int count) {
    if (count <= 0 || m_block == nullptr) {
        return;
    }
    int room = m_capacity - m_position;
    int n = count < room ? count : room;
    if (n <= 0) {
        return;
    }
    int got = src.Read(m_block + m_position, n);
    if (got <= 0) {
        return;
    }
    // Clamped so that the position cannot pass the capacity, whatever count the source reports.
    if (got > n) {
        got = n;
    }
    m_position += got;
    if (m_position > m_size) {
        m_size = m_position;
    }
}

void BufferStream::Seek(int offset, int origin) {
    long long target;
    switch (origin) {
    case 0: target = offset; break;
    // Summed in 64 bits, so a large offset cannot overflow before the range checks below.
    case 1: target = static_cast<long long>(m_position) + offset; break;
    case 2: target = static_cast<long long>(m_size) + offset; break;
    default: return;
    }
    if (target < 0) {
        m_position = 0;
    } else if (target <= m_size) {
        m_position = static_cast<int>(target);
    }
}

// Measures by seeking to the end and back, which leaves the position as it was.
int BufferStream::GetTotalSize() {
    int saved = Tell();
    Seek(0, 2);
    int size = Tell();
    Seek(saved, 0);
    return size;
}

unsigned char* BufferStream::GetBytes(int count) {
    // With a feeder the wanted bytes may span two pieces, so no single address could cover them.
    if (count < 0 || m_block == nullptr || m_feeder != nullptr || count > m_size - m_position) {
        return nullptr;
    }
    unsigned char* bytes = m_block + m_position;
    m_position += count;
    return bytes;
}

// Goes through a byte so that any nonzero stored value becomes true, instead of copying raw bits
// into a bool.
void BufferStream::operator>>(bool& value) {
    unsigned char b = 0;
    if (GetValue(&b, 1)) value = b != 0;
}
