#pragma once

class ISoundFile;

// Registers itself as the one manager while it lives. It opens no file on this platform.
class SoundFileManager {
public:
    SoundFileManager();
    ~SoundFileManager();
    ISoundFile* OpenSoundFile(int, int, bool) { return nullptr; }

    static SoundFileManager* Singleton;
};
