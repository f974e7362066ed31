#pragma once
#include <cstdint>
#include <cstdio>

#include "promo/io/VitraIResourceReadI.h"

// Put in front of every name the file source opens; nothing sets it, so names are used
// as given.
extern char GLOBAL_FILE_PATH[256];

// A byte source on an open file, which it owns and closes.
class VitraIFileReadI : public VitraIResourceReadI {
public:
    // "file open err" on standard output and null when the file cannot be opened.
    static VitraIFileReadI* Open(void* name, int, int);
    // The size of the named file (no prefix), 0 when it cannot be opened.
    static int GetSize(void* name, int, int);

    ~VitraIFileReadI() override;
    int Read(void* dst, unsigned int n) override;
    int Skip(int n) override;  // forward only; n below 1 does nothing
    void Close() override;
    int64_t Length() const override { return m_size; }

private:
    FILE* m_file = nullptr;
    int64_t m_size = 0;
};
