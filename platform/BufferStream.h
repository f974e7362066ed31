#pragma once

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

    void operator<<(bool value);
    void operator<<(unsigned char value);
    void operator<<(int value);
    void operator<<(unsigned int value);
    void operator<<(float value);
    void operator>>(bool& value);
    void operator>>(unsigned char& value);
    void operator>>(int& value);
    void operator>>(unsigned int& value);
    void operator>>(float& value);

private:
    int ReadThroughFeeder(unsigned char* dst, int count);

    int m_mode;
    unsigned char* m_block;
    int m_size;
    int m_capacity;
    int m_position;
    bool m_ownsBlock;
    StreamFeeder* m_feeder;
};
