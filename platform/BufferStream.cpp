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
    m_block = static_cast<unsigned char*>(block);
    m_capacity = m_block ? capacity : 0;
    m_size = m_capacity;
    m_ownsBlock = false;
    m_isOpen = true;
}

void BufferStream::Open(int mode, int capacity, void* block, bool owns) {
    Open(mode, capacity, block);
    m_ownsBlock = owns;
}

void BufferStream::Close() {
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
    int n = count < left ? count : left;
    if (n <= 0 || dst == nullptr) {
        return 0;
    }
    if (m_feeder) {
        return ReadThroughFeeder(static_cast<unsigned char*>(dst), n);
    }
    if (m_block == nullptr || m_position + n > m_capacity) {
        return 0;
    }
    memcpy(dst, m_block + m_position, n);
    m_position += n;
    return n;
}

// The block and capacity fields follow the current piece; the size covers the whole stream.
int BufferStream::ReadThroughFeeder(unsigned char* dst, int n) {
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
    if (count <= 0 || src == nullptr || m_block == nullptr) {
        return 0;
    }
    int room = m_capacity - m_position;
    int n = count < room ? count : room;
    if (n <= 0) {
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

int BufferStream::GetTotalSize() {
    int saved = Tell();
    Seek(0, 2);
    int size = Tell();
    Seek(saved, 0);
    return size;
}

unsigned char* BufferStream::GetBytes(int count) {
    if (count < 0 || m_block == nullptr || m_feeder != nullptr || count > m_size - m_position) {
        return nullptr;
    }
    unsigned char* bytes = m_block + m_position;
    m_position += count;
    return bytes;
}

void BufferStream::operator<<(bool value) {
    unsigned char b = value ? 1 : 0;
    Write(&b, 1);
}

void BufferStream::operator<<(unsigned char value) {
    Write(&value, 1);
}

void BufferStream::operator<<(int value) {
    Write(&value, 4);
}

void BufferStream::operator<<(unsigned int value) {
    Write(&value, 4);
}

void BufferStream::operator<<(float value) {
    Write(&value, 4);
}

void BufferStream::operator>>(bool& value) {
    unsigned char b = 0;
    if (Read(&b, 1) == 1) {
        value = b != 0;
    }
}

void BufferStream::operator>>(unsigned char& value) {
    Read(&value, 1);
}

void BufferStream::operator>>(int& value) {
    Read(&value, 4);
}

void BufferStream::operator>>(unsigned int& value) {
    Read(&value, 4);
}

void BufferStream::operator>>(float& value) {
    Read(&value, 4);
}
