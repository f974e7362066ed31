#pragma once

#include <cstdio>

#include "platform/Stream.h"

// A stream over a standard-library file.
//
// Relative names are files of the program directory with ".bin" appended ("%s%s.bin");
// absolute names are used unchanged. Paths are built in a 1024-byte buffer and a longer
// path is refused. Without an open file every operation is harmless (0 bytes, position 0).
// Mode values: 0/1 read, 2/3 read-write, 8/10 append, bit 16 or 32 create or truncate;
// any other value is refused. The Impl is allocated by every constructor.
class FileStream : public Stream {
public:
    FileStream();
    FileStream(char const* name, int mode, bool absolute);
    ~FileStream() override;

    bool Open(char const* name, int mode, bool absolute);
    void Close() override;
    int Read(void* dst, int count) override;
    int Write(void const* src, int count) override;
    void Seek(int offset, int origin) override;
    int Tell() const override;
    using Stream::Read;
    using Stream::Write;

    int Size();
    bool IsValid() const;
    FILE* GetFileHandle() const;

    static bool Create(char const* name);
    static bool Exist(char const* name);
    static bool Delete(char const* name, bool absolute);

    // The standard-library open mode for a mode value; null when the value is refused.
    static char const* OpenModeFor(int mode);

private:
    struct Impl;
    Impl* m_impl;
};
