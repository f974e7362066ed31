/*
 * Puts a standard-library file behind the Stream interface. Open closes the file held before,
 * turns the mode value into an fopen mode and builds the path; Read, Write, Seek and Tell then
 * work on that handle, each after asking IsValid. Create and Exist go the same way with a
 * temporary stream.
 */
#include "platform/FileStream.h"

#include <climits>

#include "platform/ProgramEntry.h"
#include "platform/System.h"

struct FileStream::Impl {
    FILE* file = nullptr;
};

FileStream::FileStream() : m_impl(new Impl) {
}

FileStream::FileStream(char const* name, int mode, bool absolute) : FileStream() {
    Open(name, mode, absolute);
}

FileStream::~FileStream() {
    FileStream::Close();
    delete m_impl;
}

// The first match wins. A test of the form (mode & mask) == mode passes when no bit lies outside
// the mask: 3 fails the first three and ends at "r+b", 9 passes none and is refused. Bits 16 and
// 32 count whatever stands beside them, so 17 gives "wb+".
char const* FileStream::OpenModeFor(int mode) {
    if ((mode & 1) == mode) return "rb";   // 0 or 1
    if ((mode & 2) == mode) return "r+b";
    if ((mode & 8) == mode) return "ab";
    if ((mode & 3) == mode) return "r+b";
    if ((mode & 10) == mode) return "ab";
    if (mode & 16) return "wb+";
    if (mode & 32) return "wb+";
    return nullptr;
}

bool FileStream::Open(char const* name, int mode, bool absolute) {
    Close();
    char const* openMode = OpenModeFor(mode);
    if (name == nullptr || openMode == nullptr) {
        return false;
    }
    char path[1024];
    int n = absolute ? snprintf(path, sizeof(path), "%s", name)
                     : snprintf(path, sizeof(path), "%s%s.bin", g_appPath, name);
    // snprintf returns the length the whole path needs, so 1024 or more means it was cut, and a
    // cut path could name another file.
    if (n < 0 || n >= static_cast<int>(sizeof(path))) {
        System::Println("FileStream::Open: path of %s too long", name);
        return false;
    }
    if (!absolute) {
        System::Println("\nloading file:[%d,%s]", System::CurrentTimeMillis(), name);
    }
    m_impl->file = fopen(path, openMode);
    m_isOpen = m_impl->file != nullptr;
    return m_isOpen;
}

void FileStream::Close() {
    if (m_impl && m_impl->file) {
        fclose(m_impl->file);
        m_impl->file = nullptr;
    }
    m_isOpen = false;
}

int FileStream::Read(void* dst, int count) {
    if (!IsValid() || dst == nullptr || count <= 0) {
        return 0;
    }
    return static_cast<int>(fread(dst, 1, static_cast<size_t>(count), m_impl->file));
}

int FileStream::Write(void const* src, int count) {
    if (!IsValid() || src == nullptr || count <= 0) {
        return 0;
    }
    return static_cast<int>(fwrite(src, 1, static_cast<size_t>(count), m_impl->file));
}

void FileStream::Seek(int offset, int origin) {
    if (!IsValid() || origin < 0 || origin > 2) {
        return;
    }
    static int const kOrigins[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
    fseek(m_impl->file, offset, kOrigins[origin]);
}

int FileStream::Tell() const {
    if (!IsValid()) {
        return 0;
    }
    long pos = ftell(m_impl->file);
    return pos < 0 ? 0 : (pos > INT_MAX ? INT_MAX : static_cast<int>(pos));
}

// Seeks to the end, reads the position there, then goes back to the saved one.
int FileStream::Size() {
    int saved = Tell();
    Seek(0, 2);
    int end = Tell();
    Seek(saved, 0);
    return end;
}

bool FileStream::IsValid() const {
    return m_impl && m_impl->file != nullptr;
}

FILE* FileStream::GetFileHandle() const {
    return m_impl ? m_impl->file : nullptr;
}

// Mode 32 opens with "wb+", so an existing file of that name is emptied.
bool FileStream::Create(char const* name) {
    FileStream file;
    if (!file.Open(name, 32, false)) {
        return false;
    }
    file.Close();
    return true;
}

// Tests by opening for reading: a file that cannot be opened counts as absent.
bool FileStream::Exist(char const* name) {
    FileStream file;
    bool opened = file.Open(name, 1, false);
    file.Close();
    return opened;
}

bool FileStream::Delete(char const* name, bool absolute) {
    if (name == nullptr) {
        return false;
    }
    if (absolute) {
        return remove(name) == 0;
    }
    char path[256];
    int n = snprintf(path, sizeof(path), "./%s", name);
    if (n < 0 || n >= static_cast<int>(sizeof(path))) {
        return false;
    }
    return remove(path) == 0;
}
