#pragma once
#include <cstdint>

#include "promo/io/VitraIResourceReadI.h"

// A byte source on a caller-owned memory window, which it never frees.
class VitraIBufferReadI : public VitraIResourceReadI {
public:
    static VitraIBufferReadI* Open(void* buffer, int size, int);  // null for a null buffer
    VitraIBufferReadI* OpenResource(void* buffer, int size, int);

    int Read(void* dst, unsigned int n) override;  // min(n, bytes left in the window)
    int Skip(int n) override;
    int64_t Length() const override { return m_size; }

    int remaining() const { return m_remaining; }
    int streamPosition() const { return m_streamPosition; }
    int windowLeft() const { return static_cast<int>(m_bufferEnd - m_cursor); }

private:
    int64_t m_size = 0;
};
