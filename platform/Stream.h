#pragma once

// Abstract byte stream: the base of the memory, typed and file streams.
//
// Streams never allocate on their own account (a BufferStream may own and free the block
// it was given). Origins of Seek: 0 from the start, 1 from the position, 2 from the end.
class Stream {
public:
    Stream() : m_isOpen(false) {}
    virtual ~Stream() {}

    virtual void Close() { m_isOpen = false; }
    virtual int Read(void* dst, int count) = 0;          // bytes copied, 0 at the end
    virtual int Write(void const* src, int count) = 0;   // bytes written
    virtual void Seek(int offset, int origin) = 0;
    virtual int Tell() const = 0;
    // Copies up to count bytes from src in 1024-byte chunks; stops as soon as the source
    // runs dry, so only bytes that were really read are written.
    virtual void Write(Stream& src, int count);

    // One byte as a signed char; 0 when no byte is left.
    int Read();
    void Write(char c);

    bool IsOpen() const { return m_isOpen; }

protected:
    bool m_isOpen;
};
