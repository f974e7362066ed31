/*
 * Turns an offset counted over several memory pieces into one piece and a position inside it. The
 * sizes and the count have to be set before a lookup, which also selects the piece that the next
 * and previous requests move from.
 */
#include "platform/StreamFeeder.h"

StreamFeeder::StreamFeeder() : m_pieces(), m_sizes(), m_count(0), m_current(0), m_offset(0) {
}

void StreamFeeder::SetBuffer(int index, char* address, int size) {
    if (index < 0 || index >= kMaxPieces) {
        return;
    }
    m_pieces[index] = address;
    m_sizes[index] = size < 0 ? 0 : size;
}

void StreamFeeder::SetBufferCount(int count) {
    m_count = count < 0 ? 0 : (count > kMaxPieces ? kMaxPieces : count);
}

char* StreamFeeder::RequestBufferForOffset(int offset) {
    int i = 0;
    // With sizes 100 and 50, offset 120 becomes 20 in piece 1. An offset of exactly 100 starts
    // piece 1, and empty pieces are passed over.
    while (i < m_count && m_sizes[i] <= offset) {
        offset -= m_sizes[i];
        ++i;
    }
    m_offset = offset;
    if (i >= m_count) {
        // The last piece stays current, so RequestPrevBuffer then gives the one before it.
        m_current = m_count > 0 ? m_count - 1 : 0;
        return nullptr;
    }
    m_current = i;
    return m_pieces[i];
}

char* StreamFeeder::RequestNextBuffer() {
    if (m_current + 1 >= m_count) {
        return nullptr;
    }
    ++m_current;
    return m_pieces[m_current];
}

char* StreamFeeder::RequestPrevBuffer() {
    if (m_current - 1 < 0 || m_current - 1 >= m_count) {
        return nullptr;
    }
    --m_current;
    return m_pieces[m_current];
}

int StreamFeeder::GetCurrentSize() const {
    return m_current >= 0 && m_current < m_count ? m_sizes[m_current] : 0;
}
