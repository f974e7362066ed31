#pragma once

#include "game/sound/ISoundFile.h"

class Stream;

// A sound file over one of the engine's streams, which it owns and closes. Without a
// stream (the descriptor form, which nothing opens on this platform) every read gives 0.
class CSoundFile : public ISoundFile {
public:
    CSoundFile(int descriptor, int offset, bool flag);
    // Opens a file stream on the name: absolute, or relative to the program directory.
    CSoundFile(char const* name, bool absolute);
    explicit CSoundFile(Stream* stream);  // takes ownership
    ~CSoundFile() override;

    int read(void* buffer, int bytes) override;
    int seek(long offset, int whence) override;
    int GetFileDescriptor() override;
    long ftell() override;
    void* GetFilePointer() { return nullptr; }
    bool IsOpen() const;

private:
    Stream* m_stream;
    bool m_isFile;
};

ISoundFile* CreateSoundFile(char const* name, bool);
ISoundFile* CreateSoundFile(int descriptor, int offset, bool);
