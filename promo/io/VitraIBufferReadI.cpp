/*
 * Serves reads from a memory window by moving a cursor towards its end. Open() builds the object
 * and OpenResource() attaches the buffer, which must outlive the source because nothing is copied.
 */
#include "promo/io/VitraIBufferReadI.h"

#include <cstring>

#include "promo/util/VitraNew.h"

VitraIBufferReadI* VitraIBufferReadI::Open(void* buffer, int size, int flag) {
    VitraIBufferReadI* source = new (VITRA_TAG) VitraIBufferReadI();
    if (source->OpenResource(buffer, size, flag) == nullptr) {
        delete source;
        return nullptr;
    }
    return source;
}

VitraIBufferReadI* VitraIBufferReadI::OpenResource(void* buffer, int size, int) {
    // A size of 0 is accepted and simply makes reads deliver 0 bytes.
    if (buffer == nullptr || size < 0) return nullptr;
    m_streamPosition = 0;
    m_remaining = size;
    m_size = size;
    m_bufferStart = m_cursor = static_cast<unsigned char*>(buffer);
    m_bufferEnd = m_bufferStart + size;
    return this;
}

int VitraIBufferReadI::Read(void* dst, unsigned int n) {
    if (n == 0 || dst == nullptr || m_cursor == nullptr) return 0;
    std::size_t const left = static_cast<std::size_t>(m_bufferEnd - m_cursor);
    // Clamped, so the cursor cannot pass the end.
    std::size_t const count = n < left ? n : left;
    if (count > 0) memcpy(dst, m_cursor, count);
    m_cursor += count;
    return static_cast<int>(count);
}

int VitraIBufferReadI::Skip(int n) {
    if (n < 1 || m_cursor == nullptr) return 0;
    int const left = static_cast<int>(m_bufferEnd - m_cursor);
    if (n <= left) {
        m_cursor += n;
        return 0;
    }
    // With 10 bytes and the cursor at 8, Skip(5) gives over = 3: the cursor stops at the end and
    // m_streamPosition grows by 3.
    int const over = n - left;
    m_cursor = m_bufferEnd;
    if (m_remaining <= over) {
        m_remaining = 0;
    } else {
        m_streamPosition += over;
        m_remaining -= over;
    }
    return 0;
}
