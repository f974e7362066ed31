#pragma once

// A file the WAV decoders read from: reads, seeks (origins 0 start, 1 current, 2 end) and
// positions. Owned by the decoder that reads it.
class ISoundFile {
public:
    virtual ~ISoundFile() {}
    virtual int read(void* buffer, int bytes) = 0;       // bytes read, 0 at the end
    virtual int seek(long offset, int whence) = 0;
    virtual int GetFileDescriptor() = 0;                 // -1 without an open file
    virtual long ftell() = 0;
};
