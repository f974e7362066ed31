#pragma once

#include <cstring>

#include "platform/Stream.h"

class StreamFeeder;

// A stream over one block of memory of fixed capacity; the block never grows.
//
// Reads stop at the size (the valid bytes), writes are cut at the capacity and never touch
// memory past it. When opened as owner the stream frees the block with delete[] on Close
// (and so on destruction); otherwise the caller keeps the block alive. Allocates nothing.
// Value operators move host-order (little-endian) bytes: int, unsigned int and float 4,
// bool and unsigned char 1. A value read at the end keeps its previous content.
class BufferStream : public Stream {
public:
    BufferStream();
    BufferStream(int mode, int capacity, void* block);
    BufferStream(int mode, int capacity, void* block, bool owns);
    ~BufferStream() override;

    void Open(int mode, int capacity, void* block);
    void Open(int mode, int capacity, void* block, bool owns);

    void Close() override;
    int Read(void* dst, int count) override;
    int Write(void const* src, int count) override;  // returns the bytes written (cut at capacity)
    void Seek(int offset, int origin) override;      // past the size: ignored; before 0: to 0
    int Tell() const override { return m_position; }
    void Write(Stream& src, int count) override;     // writes only what src delivered
    using Stream::Read;
    using Stream::Write;

    int GetTotalSize();
    // Steps over count bytes and returns their address; null (position unchanged) when
    // fewer than count bytes are left.
    unsigned char* GetBytes(int count);
    void SetStreamFeeder(StreamFeeder* feeder) { m_feeder = feeder; }
    void SetCapacity(int capacity) { m_capacity = capacity < 0 ? 0 : capacity; }

    int GetMode() const { return m_mode; }
    int GetSize() const { return m_size; }
    int GetCapacity() const { return m_capacity; }
    unsigned char* GetBlock() const { return m_block; }

    // The value operators copy straight into and out of the block while it has room (a
    // snapshot is tens of thousands of them); only a value that reaches past the end, or a
    // stream read through a feeder, goes through Read or Write.
    void operator<<(bool value) {
        unsigned char const b = value ? 1 : 0;
        PutValue(&b, 1);
    }
    void operator<<(unsigned char value) { PutValue(&value, 1); }
    void operator<<(int value) { PutValue(&value, 4); }
    void operator<<(unsigned int value) { PutValue(&value, 4); }
    void operator<<(float value) { PutValue(&value, 4); }
    void operator>>(bool& value);
    void operator>>(unsigned char& value) { GetValue(&value, 1); }
    void operator>>(int& value) { GetValue(&value, 4); }
    void operator>>(unsigned int& value) { GetValue(&value, 4); }
    void operator>>(float& value) { GetValue(&value, 4); }

    // True once a write was cut at the capacity or a read came up short.
    bool WasShort() const { return m_short; }

private:
    int ReadThroughFeeder(unsigned char* dst, int count);
    void PutValue(void const* src, int count) {
        if (m_block != nullptr && count <= m_capacity - m_position) {
            memcpy(m_block + m_position, src, static_cast<size_t>(count));
            m_position += count;
            if (m_position > m_size) m_size = m_position;
            return;
        }
        Write(src, count);
    }
    bool GetValue(void* dst, int count) {
        if (m_feeder == nullptr && m_block != nullptr && count <= m_size - m_position &&
            m_position + count <= m_capacity) {
            memcpy(dst, m_block + m_position, static_cast<size_t>(count));
            m_position += count;
            return true;
        }
        return Read(dst, count) == count;
    }

    int m_mode;
    unsigned char* m_block;
    int m_size;
    int m_capacity;
    int m_position;
    bool m_ownsBlock;
    StreamFeeder* m_feeder;
    bool m_short = false;
};
