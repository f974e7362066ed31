/*
 * Provides defaults that skip and fetch nothing, and a release that forgets the window without
 * freeing it.
 */
#include "promo/io/VitraIResourceReadI.h"

int VitraIResourceReadI::Skip(int) { return 0; }

int VitraIResourceReadI::FetchData() { return 0; }

void VitraIResourceReadI::Release() {
    m_streamPosition = 0;
    m_remaining = 0;
    m_bufferStart = m_bufferEnd = m_cursor = nullptr;
}

void VitraIResourceReadI::Close() { Release(); }
