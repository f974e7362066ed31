#pragma once

// A block that lies in up to 10 separate pieces, read through a BufferStream as one.
//
// Capacity: 10 pieces; indices outside 0..9 are ignored. The pieces are never owned:
// whoever fills the feeder keeps them alive while it is attached. Allocates nothing.
class StreamFeeder {
public:
    static const int kMaxPieces = 10;

    StreamFeeder();

    void SetBuffer(int index, char* address, int size);  // the piece count is not changed
    void SetBufferCount(int count);                       // clamped to 0..10
    int GetBufferCount() const { return m_count; }

    // Selects the piece holding the offset (counted over all pieces); null when the offset
    // lies past the last piece.
    char* RequestBufferForOffset(int offset);
    char* RequestNextBuffer();  // null after the last piece
    char* RequestPrevBuffer();  // null before the first piece
    int GetCurrentSize() const;
    int GetCurrentOffset() const { return m_offset; }

protected:
    char* m_pieces[kMaxPieces];
    int m_sizes[kMaxPieces];
    int m_count;
    int m_current;
    int m_offset;
};
