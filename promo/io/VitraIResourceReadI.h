#pragma once
#include <cstdint>

// A source of bytes for the catalogue's readers. Reads report the bytes actually
// delivered, so a resource cut short is seen by its reader. Sources are made with the
// tagged allocation and destroyed through the virtual destructor; no source refills its
// window.
class VitraIResourceReadI {
public:
    VitraIResourceReadI() { VitraIResourceReadI::Release(); }
    virtual ~VitraIResourceReadI() { VitraIResourceReadI::Close(); }

    virtual int Skip(int n);                         // returns 0
    virtual int FetchData();                         // returns 0
    virtual int Read(void* dst, unsigned int n) = 0;  // bytes delivered
    virtual void Release();
    virtual void Close();
    // The resource's whole size in bytes.
    virtual int64_t Length() const = 0;

protected:
    int32_t m_streamPosition;  // bytes skipped past the end of the window
    int32_t m_remaining;       // bytes not yet consumed beyond the window
    unsigned char* m_bufferStart;
    unsigned char* m_bufferEnd;
    unsigned char* m_cursor;
};
