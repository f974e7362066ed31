// The overlay's two small files in the data folder: "profile.sav" (the remembered login,
// shared with the game's own online login) and "trophy.sav" (earned trophy flags and the
// account they belong to). Each operation opens, uses and closes its file in one call.
//
// The profile holds the password in the clear when the user asked to be remembered (the
// login sends it as it is), so both files are written owner-only and whole: to a temporary
// file first, checked, then renamed over the old one, which a failed save leaves intact.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/ProgramEntry.h"
#include "social/CNuvelo.h"
#include "social/Online/NuveloPorting.h"

namespace {
char const kProfileName[] = "profile.sav";
char const kTrophyName[] = "trophy.sav";
char const kProfileHeader[] = "_Nuvelo_Profile_Head_V_0.0.0.1";  // written with its NUL
const int kProfileHeaderSize = 31;
const int kProfileFieldSize = 16;
const int kProfileSize = 64;
const int kProfileStampedSize = 68;
char const kTrophyHeader[] = "_Trophy_Header_";                   // written without a NUL
const int kTrophyHeaderSize = 15;
const int kTrophyAccountOffset = 15;
const int kTrophyFlagsOffset = 19;
const int kTrophyFileSize = 1024;
const int kTrophyCount = 1005;

// "%s/%s" of the data folder and name; false when it does not fit.
bool PathOf(char const* name, char* path, size_t size) {
    char const* folder = g_nuveloAdsolutePath != nullptr ? g_nuveloAdsolutePath : "";
    int n = snprintf(path, size, "%s/%s", folder, name);
    return n >= 0 && static_cast<size_t>(n) < size;
}

// Reads up to size bytes of the file into data (the rest left as it is); the number of bytes
// the file holds, or -1 when it cannot be opened.
int ReadFile(char const* name, unsigned char* data, int size) {
    char path[512];
    if (!PathOf(name, path, sizeof(path))) {
        return -1;
    }
    int handle = nuvelo::SKN_API_FILE_OPEN(path, "rb");
    if (handle == 0) {
        return -1;
    }
    int length = nuvelo::SKN_API_FILE_GET_LENGTH(handle);
    int wanted = length < size ? length : size;
    if (wanted > 0) {
        nuvelo::SKN_API_FILE_READ(data, 1, wanted, handle);
    }
    nuvelo::SKN_API_FILE_CLOSE(handle);
    return length;
}

// Writes the file whole: an owner-only temporary file beside it, every byte and the close
// checked, then renamed over the old file. False, the old file untouched, on any failure.
bool WriteFile(char const* name, unsigned char const* data, int size) {
    char path[512];
    char temporary[512];
    if (!PathOf(name, path, sizeof(path)) || snprintf(temporary, sizeof(temporary), "%s.tmp", path) >= static_cast<int>(sizeof(temporary))) {
        return false;
    }
    unlink(temporary);
    int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) {
        return false;
    }
    close(fd);
    int handle = nuvelo::SKN_API_FILE_OPEN(temporary, "wb");
    if (handle == 0) {
        unlink(temporary);
        return false;
    }
    bool written = nuvelo::SKN_API_FILE_WRITE(const_cast<unsigned char*>(data), 1, size, handle) == size;
    bool closed = nuvelo::SKN_API_FILE_CLOSE(handle) == 0;
    if (!written || !closed || chmod(temporary, 0600) != 0 || rename(temporary, path) != 0) {
        unlink(temporary);
        return false;
    }
    return true;
}

int ReadIntLE(unsigned char const* p) {
    return static_cast<int>(static_cast<unsigned>(p[0]) | (static_cast<unsigned>(p[1]) << 8) |
                            (static_cast<unsigned>(p[2]) << 16) | (static_cast<unsigned>(p[3]) << 24));
}

void WriteIntLE(unsigned char* p, int value) {
    unsigned v = static_cast<unsigned>(value);
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

// A field's text up to its first NUL (at most 16 characters), cut to size - 1.
void CopyField(unsigned char const* field, char* out, int size) {
    int length = 0;
    while (length < kProfileFieldSize && field[length] != 0) {
        ++length;
    }
    if (length > size - 1) {
        length = size - 1;
    }
    memcpy(out, field, static_cast<size_t>(length));
    out[length] = '\0';
}

void PutField(unsigned char* field, char const* text) {
    if (text != nullptr) {
        strncpy(reinterpret_cast<char*>(field), text, kProfileFieldSize);  // 16 characters: no NUL
    }
}

bool TrophyHeaderRight(unsigned char const* data) {
    return memcmp(data, kTrophyHeader, kTrophyHeaderSize) == 0;
}

// A file cut after its header still reads as far as it goes; one without its header is
// damaged.
bool ProfileWhole(unsigned char const* data, int length) {
    return length > kProfileHeaderSize && memcmp(data, kProfileHeader, kProfileHeaderSize) == 0;
}

bool TrophyWhole(unsigned char const* data, int length) {
    return length >= kTrophyHeaderSize && TrophyHeaderRight(data);
}

// A file that is there but damaged is renamed "<name>.damaged" (replacing an older one), so
// the save that follows does not overwrite what it held; reported once a run.
void SetAside(char const* name) {
    char path[512];
    char aside[520];
    if (!PathOf(name, path, sizeof(path)) ||
        snprintf(aside, sizeof(aside), "%s.damaged", path) >= static_cast<int>(sizeof(aside))) {
        return;
    }
    if (rename(path, aside) == 0) {
        nuvelo::SKN_DEBUG_OUT("[Nuvelo] %s is damaged: kept aside as %s.damaged\n", name, name);
        CNuvelo::s_damagedFileSetAside = true;
    }
}

// Reads a file and sets it aside when it is there but fails its check; its length, or -1
// when there is none (any more).
int ReadChecked(char const* name, unsigned char* data, int size, bool (*whole)(unsigned char const*, int)) {
    int length = ReadFile(name, data, size);
    if (length >= 0 && !whole(data, length)) {
        SetAside(name);
        memset(data, 0, static_cast<size_t>(size));
        return -1;
    }
    return length;
}
}

bool CNuvelo::s_damagedFileSetAside = false;

bool CNuvelo::TakeDamagedFileNotice() {
    bool const notice = s_damagedFileSetAside;
    s_damagedFileSetAside = false;
    return notice;
}

int CNuvelo::SaveUserInfo(bool remember, char const* name, char const* password, int stamp) {
    unsigned char data[kProfileStampedSize + 1] = {};
    ReadChecked(kProfileName, data, sizeof(data), ProfileWhole);   // a damaged one is kept
    memset(data, 0, sizeof(data));
    memcpy(data, kProfileHeader, kProfileHeaderSize);
    data[kProfileHeaderSize] = remember ? 1 : 0;
    PutField(data + 32, name);
    if (remember) {
        PutField(data + 48, password);
    }
    int size = kProfileSize;
    if (stamp > 0) {
        WriteIntLE(data + kProfileSize, stamp);
        size = kProfileStampedSize;
    }
    if (!WriteFile(kProfileName, data, size)) {
        nuvelo::SKN_DEBUG_OUT("SaveProfile(), Error   file %s \n", kProfileName);
        return 0;
    }
    return 1;
}

int CNuvelo::ReadUserInfo(char* name, int nameSize, char* password, int passwordSize, int* stamp) {
    if (name == nullptr || password == nullptr || nameSize <= 0 || passwordSize <= 0) {
        return 0;
    }
    unsigned char data[kProfileStampedSize + 1] = {};
    int length = ReadChecked(kProfileName, data, sizeof(data), ProfileWhole);
    if (length < 0) {
        nuvelo::SKN_DEBUG_OUT("LoadProfile(), File %s not found \n", kProfileName);
        return 0;
    }
    if (length <= kProfileHeaderSize || memcmp(data, kProfileHeader, kProfileHeaderSize) != 0) {
        return 0;  // short or foreign: the caller's buffers stay as they are
    }
    memset(name, 0, static_cast<size_t>(nameSize));
    memset(password, 0, static_cast<size_t>(passwordSize));
    if (stamp != nullptr) {
        *stamp = length > kProfileSize ? ReadIntLE(data + kProfileSize) : 0;
    }
    CopyField(data + 32, name, nameSize);
    if (data[kProfileHeaderSize] != 0) {
        CopyField(data + 48, password, passwordSize);
    }
    return 1;
}

int CNuvelo::ReadTrophyAccount() {
    unsigned char data[kTrophyFlagsOffset] = {};
    if (ReadFile(kTrophyName, data, sizeof(data)) < 0) {
        return -1;
    }
    return ReadIntLE(data + kTrophyAccountOffset);
}

int CNuvelo::BindTrophyAccount(int account) {
    unsigned char data[kTrophyFileSize] = {};
    if (ReadChecked(kTrophyName, data, sizeof(data), TrophyWhole) >= 0 && TrophyHeaderRight(data) &&
        ReadIntLE(data + kTrophyAccountOffset) != -1) {
        memset(data + kTrophyFlagsOffset, 0, kTrophyFileSize - kTrophyFlagsOffset);
    }
    memcpy(data, kTrophyHeader, kTrophyHeaderSize);
    WriteIntLE(data + kTrophyAccountOffset, account);
    if (!WriteFile(kTrophyName, data, sizeof(data))) {
        nuvelo::SKN_DEBUG_OUT("BindTrophyAccount(), Error creating file %s \n", kTrophyName);
        return 0;
    }
    return 1;
}

unsigned char* CNuvelo::LoadTrophyData(int account) {
    unsigned char data[kTrophyFileSize] = {};
    if (ReadFile(kTrophyName, data, sizeof(data)) < 0) {
        return nullptr;
    }
    if (!TrophyHeaderRight(data) || ReadIntLE(data + kTrophyAccountOffset) != account) {
        return nullptr;
    }
    unsigned char* flags = new unsigned char[kTrophyCount];
    memcpy(flags, data + kTrophyFlagsOffset, kTrophyCount);
    return flags;
}

int CNuvelo::NotifyTrophy(int index) {
    if (index < 0 || index >= kTrophyCount) {
        return 0;
    }
    unsigned char data[kTrophyFileSize] = {};
    if (ReadChecked(kTrophyName, data, sizeof(data), TrophyWhole) < 0) {
        nuvelo::SKN_DEBUG_OUT("[NotifyTrophy] No trophy profile, Create a new profile!\n");
    }
    if (!TrophyHeaderRight(data)) {
        nuvelo::SKN_DEBUG_OUT("[NotifyTrophy] Header check failed! Clear ALL RECORD!\n");
        memset(data, 0, sizeof(data));
        memcpy(data, kTrophyHeader, kTrophyHeaderSize);
        WriteIntLE(data + kTrophyAccountOffset, -1);
    }
    data[kTrophyFlagsOffset + index] = 1;
    if (!WriteFile(kTrophyName, data, sizeof(data))) {
        nuvelo::SKN_DEBUG_OUT("SaveTrophyData(), Error creating file %s \n", kTrophyName);
        return 0;
    }
    return 1;
}
