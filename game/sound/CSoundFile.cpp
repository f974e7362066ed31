/*
 * Adapts an engine stream to the file interface of the sound decoders and supplies the factory
 * functions that create it; a null m_stream means nothing is open, and the operations test for it.
 */
#include "game/sound/CSoundFile.h"

#include <cstdio>

#include "platform/FileStream.h"

CSoundFile::CSoundFile(int, int, bool) : m_stream(nullptr), m_isFile(false) {
}

CSoundFile::CSoundFile(char const* name, bool absolute) : m_stream(nullptr), m_isFile(true) {
    FileStream* file = new FileStream(name, 0, absolute);
    // A failed open leaves m_stream null, so reads give 0 and IsOpen tells the caller.
    if (file->IsValid()) {
        m_stream = file;
    } else {
        delete file;
    }
}

CSoundFile::CSoundFile(Stream* stream) : m_stream(stream), m_isFile(false) {
}

CSoundFile::~CSoundFile() {
    if (m_stream) {
        m_stream->Close();
        delete m_stream;
    }
}

bool CSoundFile::IsOpen() const {
    return m_stream != nullptr;
}

int CSoundFile::read(void* buffer, int bytes) {
    if (m_stream == nullptr || bytes <= 0) {
        return 0;
    }
    return m_stream->Read(buffer, bytes);
}

int CSoundFile::seek(long offset, int whence) {
    if (m_stream == nullptr) {
        return -1;
    }
    m_stream->Seek(static_cast<int>(offset), whence);
    return 0;
}

int CSoundFile::GetFileDescriptor() {
    if (m_stream == nullptr || !m_isFile) {
        return -1;
    }
    // m_isFile is set only by the name constructor, where the stream is a FileStream, so this cast
    // holds; a stream handed in from outside has already got -1 above.
    FILE* handle = static_cast<FileStream*>(m_stream)->GetFileHandle();
    return handle ? fileno(handle) : -1;
}

long CSoundFile::ftell() {
    return m_stream ? m_stream->Tell() : 0;
}

ISoundFile* CreateSoundFile(char const* name, bool) {
    return new CSoundFile(name, true);
}

ISoundFile* CreateSoundFile(int descriptor, int offset, bool) {
    return new CSoundFile(descriptor, offset, true);
}
