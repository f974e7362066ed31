// The save files: the file reader and writer with their CRC-32s, the profile chunk, the
// defaults, the start-up read with its fallback from the main file to the backup to the
// defaults, and the writes of both files.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "game/CSaveBuffer.h"
#include "game/CheckPointData.h"
#include "game/Main.h"
#include "game/net/NetworkGame.h"
#include "platform/BufferStream.h"
#include "platform/FileStream.h"
#include "platform/ProgramEntry.h"
#include "platform/System.h"

namespace {

// Moves the profile between the game object's fields and the chunks of a CSaveBuffer, and those
// chunks between memory and disk. A write sums the chunks, fills a temporary file, syncs it and
// renames it over the old one; a read accepts a file only when version, sizes and checksums all
// fit. A save can also be queued: its copy is summed in shares by UpdateQueuedSave and written
// after the last share. LoadSaveData has to run first, since it sets the defaults and the flag
// without which SaveProfileToBuffer writes nothing.
const int kPathSize = 1024;
// Bytes a turn sums for a file written over turns (about a quarter of a million
// instructions).
const int kQueuedCrcBytesPerTurn = 32 * 1024;
// The copy a file written over turns is made from: one block for the program's lifetime.
CSaveBuffer s_queuedSave;
// The bit-reversed form of the CRC-32 polynomial, which fits the right shifts used in the table
// and in ContinueCRC.
const uint32_t kCrcPolynomial = 0xEDB88320u;

// Stores the low byte first whatever the machine's own order: 0x11223344 becomes 44 33 22 11.
void PutU32(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

// All of `size` bytes to a descriptor, through short writes and interruptions.
bool WriteWhole(int fd, void const* data, size_t size) {
    unsigned char const* p = static_cast<unsigned char const*>(data);
    while (size > 0) {
        ssize_t const n = write(fd, p, size);
        // Interrupted before any byte was written: the same write is tried again.
        if (n < 0 && errno == EINTR) continue;
        // A result of 0 counts as failure too, otherwise the loop could spin without progress.
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

uint32_t GetU32(unsigned char const* p) {
    // Each byte is widened to 32 unsigned bits before its shift, so a top byte of 0x80 or more
    // does not run into a sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The full path of a file of the save directory; false (path empty) when it does not fit.
bool SavePath(char* dst, char const* name, char const* suffix) {
    char file[kPathSize];
    int n = snprintf(file, sizeof(file), "%s%s", name ? name : "", suffix);
    // snprintf returns the length it wanted, so 1024 or more means the name was cut. A cut name
    // could point at a different file and is refused.
    if (n < 0 || n >= static_cast<int>(sizeof(file))) {
        dst[0] = 0;
        return false;
    }
    return GetSaveFilePath(dst, kPathSize, file);
}

bool IsMainFile(char const* name) {
    return name && strcmp(name, SaveFileFormat::kMainFileName) == 0;
}

}  // namespace

// ---- CRC-32 ----

void Main::InitCRC() {
    if (m_crcTableBuilt) return;
    for (uint32_t n = 0; n < 256; ++n) {
        // Each entry is the remainder of one byte value after eight shifts: entry 0 stays 0 and
        // entry 1 becomes 0x77073096.
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? kCrcPolynomial ^ (c >> 1) : c >> 1;
        }
        m_crcTable[n] = c;
    }
    m_crcTableBuilt = true;
}

// Carries the raw running value, so data summed in pieces gives the same result as in one go. The
// caller starts with 0xFFFFFFFF and inverts the last value. Null data or a length of 0 returns the
// value unchanged.
uint32_t Main::ContinueCRC(uint32_t crc, unsigned char const* data, int length) {
    InitCRC();
    for (int i = 0; data && i < length; ++i) {
        crc = m_crcTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    }
    return crc;
}

uint32_t Main::CalculateCRC(unsigned char* data, int length) {
    // Empty data gives 0, since the start value and the final inversion cancel out; an empty chunk
    // therefore has the checksum 0.
    return ContinueCRC(0xFFFFFFFFu, data, length) ^ 0xFFFFFFFFu;
}

bool Main::CheckCRC(unsigned int expected, unsigned char* data, int length) {
    return CalculateCRC(data, length) == expected;
}

// ---- files ----

// The checksum of every chunk whose size is valid (a buffer with another is refused when
// written).
void Main::SumChunks(CSaveBuffer& buffer) {
    for (int i = 0; i < SaveFileFormat::kChunks; ++i) {
        // The size becomes the length of the sum, so an invalid one must not get that far.
        if (CSaveBuffer::IsChunkSizeValid(i, buffer.m_chunkSizes[i])) {
            buffer.m_chunkCRCs[i] = CalculateCRC(buffer.ChunkData(i), buffer.m_chunkSizes[i]);
        }
    }
}

int Main::WriteSaveTempFile(char const* path, CSaveBuffer& buffer) {
    SumChunks(buffer);
    return WriteSummedTempFile(path, buffer);
}

// Returns 1 for a complete temporary file, 0 when it cannot be named or created, and -1 for an
// invalid chunk size or a failed write. The checksums in the buffer must be current, as they are
// written unchanged.
int Main::WriteSummedTempFile(char const* path, CSaveBuffer& buffer) {
    // All sizes are checked before the file is opened, so a bad buffer leaves nothing on disk.
    for (int i = 0; i < SaveFileFormat::kChunks; ++i) {
        if (!CSaveBuffer::IsChunkSizeValid(i, buffer.m_chunkSizes[i])) {
            System::Println("SaveBufferToFile: chunk %d has an invalid size %d", i, buffer.m_chunkSizes[i]);
            return -1;
        }
    }
    char tmp[kPathSize];
    int n = snprintf(tmp, sizeof(tmp), "%s.tmp", path);
    if (n < 0 || n >= static_cast<int>(sizeof(tmp))) return 0;

    // Written through the descriptor itself: a save at the level's end makes no allocation.
    int const fd = open(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        System::Println("SaveBufferToFile: cannot create %s", tmp);
        return 0;
    }
    unsigned char header[SaveFileFormat::kHeaderSize];
    // Header layout: three checksums at bytes 0, 4 and 8, the version at 12, three sizes at 16, 20
    // and 24. LoadFileToBuffer reads the same offsets, so both have to change together.
    PutU32(header + 0, buffer.m_chunkCRCs[0]);
    PutU32(header + 4, buffer.m_chunkCRCs[1]);
    PutU32(header + 8, buffer.m_chunkCRCs[2]);
    PutU32(header + 12, buffer.m_version);
    PutU32(header + 16, static_cast<uint32_t>(buffer.m_chunkSizes[0]));
    PutU32(header + 20, static_cast<uint32_t>(buffer.m_chunkSizes[1]));
    PutU32(header + 24, static_cast<uint32_t>(buffer.m_chunkSizes[2]));
    bool complete = WriteWhole(fd, header, sizeof(header));
    for (int i = 0; complete && i < SaveFileFormat::kChunks; ++i) {
        int size = buffer.m_chunkSizes[i];
        if (size > 0 && !WriteWhole(fd, buffer.ChunkData(i), static_cast<size_t>(size))) complete = false;
    }
    // The data must reach the disk before StoreSaveFile renames the file; otherwise a power cut
    // could leave the real name on an incomplete file.
    if (complete) complete = fsync(fd) == 0;
    // Runs after a failed write too, so the descriptor is not leaked, and an error reported only
    // at close still counts.
    if (close(fd) != 0) complete = false;
    if (!complete) {
        System::Println("SaveBufferToFile: %s written short", tmp);
        // Only the temporary file is removed; the previous save is untouched.
        remove(tmp);
        return -1;
    }
    return 1;
}

// Writes within the call and returns StoreSaveFile's result. A queued save for a different file
// keeps waiting.
int Main::SaveBufferToFile(char const* name, CSaveBuffer& buffer) {
    // This write is newer than one still waiting for the same file: that one is dropped.
    if (IsSaveQueued() && name != nullptr && strcmp(name, m_queuedSaveName) == 0) m_queuedSaveChunk = -1;
    SumChunks(buffer);
    return StoreSaveFile(name, buffer);
}

// Takes a copy, so the caller may change its buffer straight away. There is room for one save
// only: a new call replaces the one still waiting, even if that was for another file.
void Main::QueueSaveFile(char const* name, CSaveBuffer& buffer) {
    int const n = snprintf(m_queuedSaveName, sizeof m_queuedSaveName, "%s", name != nullptr ? name : "");
    if (n <= 0 || n >= static_cast<int>(sizeof m_queuedSaveName)) {
        // The queued name has just been overwritten, so an older save waiting under it has to be
        // dropped before this one is written directly.
        m_queuedSaveChunk = -1;
        SaveBufferToFile(name, buffer);
        return;
    }
    s_queuedSave.m_version = buffer.m_version;
    for (int i = 0; i < SaveFileFormat::kChunks; ++i) {
        int const size = buffer.m_chunkSizes[i];
        s_queuedSave.m_chunkSizes[i] = size;
        // An invalid size is recorded but its data is not copied, which keeps memcpy inside the
        // chunk; WriteSummedTempFile later refuses the buffer because of that size.
        if (CSaveBuffer::IsChunkSizeValid(i, size) && size > 0) {
            memcpy(s_queuedSave.ChunkData(i), buffer.ChunkData(i), static_cast<size_t>(size));
        }
    }
    // The chunk index is also the queue's state: -1 means nothing waits, 0 starts at the first
    // chunk.
    m_queuedSaveChunk = 0;
    m_queuedSaveOffset = 0;
    m_queuedSaveCrc = 0xFFFFFFFFu;
}

// Spreads the checksum over turns of 32768 bytes. A chunk of 40000 bytes takes 32768 in the first
// turn and 7232 in the second, which leaves 25536 for the chunks after it.
void Main::UpdateQueuedSave() {
    int budget = kQueuedCrcBytesPerTurn;
    while (IsSaveQueued() && budget > 0) {
        if (m_queuedSaveChunk >= SaveFileFormat::kChunks) {
            // The queue is emptied before the write, so a failed write is not repeated each turn.
            m_queuedSaveChunk = -1;
            StoreSaveFile(m_queuedSaveName, s_queuedSave);
            return;
        }
        int const size = s_queuedSave.m_chunkSizes[m_queuedSaveChunk];
        // An invalid size is summed as 0 bytes, so the queue moves past it and the refusal comes
        // at the write.
        int const valid = CSaveBuffer::IsChunkSizeValid(m_queuedSaveChunk, size) ? size : 0;
        int const share = std::min(budget, valid - m_queuedSaveOffset);
        if (share > 0) {
            m_queuedSaveCrc =
                ContinueCRC(m_queuedSaveCrc, s_queuedSave.ChunkData(m_queuedSaveChunk) + m_queuedSaveOffset, share);
            m_queuedSaveOffset += share;
            budget -= share;
        }
        // An empty chunk is finished at once without using any budget. The offset and running
        // value start afresh for the next chunk.
        if (m_queuedSaveOffset >= valid) {
            // The same final inversion as in CalculateCRC, so a queued file carries the same
            // checksums as one written directly.
            s_queuedSave.m_chunkCRCs[m_queuedSaveChunk] = m_queuedSaveCrc ^ 0xFFFFFFFFu;
            ++m_queuedSaveChunk;
            m_queuedSaveOffset = 0;
            m_queuedSaveCrc = 0xFFFFFFFFu;
        }
    }
    // The last share ended this turn: the file is written now.
    if (IsSaveQueued() && m_queuedSaveChunk >= SaveFileFormat::kChunks) {
        m_queuedSaveChunk = -1;
        StoreSaveFile(m_queuedSaveName, s_queuedSave);
    }
}

void Main::FinishQueuedSave() {
    if (!IsSaveQueued()) return;
    // The partly made checksum is given up: SaveBufferToFile sums the whole copy again and writes
    // it in this call.
    m_queuedSaveChunk = -1;
    SaveBufferToFile(m_queuedSaveName, s_queuedSave);
}

// The file from a buffer whose checksums are made: the unreadable main file kept aside
// first, the temporary file written, then renamed over the old one.
int Main::StoreSaveFile(char const* name, CSaveBuffer& buffer) {
    char path[kPathSize];
    if (!SavePath(path, name, "")) return 0;

    if (m_keepBadMainFile && IsMainFile(name)) {
        // Neither file could be read at start: keep the unreadable main file aside once.
        char bad[kPathSize];
        // A size of 0 or more means the file exists; without one there is nothing to keep and no
        // rename is tried.
        if (SavePath(bad, name, ".bad") && GetSaveFileSize(name) >= 0 && rename(path, bad) != 0) {
            System::Println("SaveBufferToFile: cannot keep %s", bad);
        }
        // Cleared even if the rename failed, so it is tried once and the save still goes ahead.
        m_keepBadMainFile = false;
    }

    int result = WriteSummedTempFile(path, buffer);
    if (result != 1) return result;
    char tmp[kPathSize];
    int n = snprintf(tmp, sizeof(tmp), "%s.tmp", path);
    // The rename swaps the file in one step, so the real name stands for either the old complete
    // save or the new one.
    if (n < 0 || n >= static_cast<int>(sizeof(tmp)) || rename(tmp, path) != 0) {
        System::Println("SaveBufferToFile: cannot replace %s", path);
        remove(tmp);
        return 0;
    }
    return 1;
}

// Returns 1 or -1. The header is checked before the buffer is touched, but chunk data is read
// straight into it, so after a short chunk or a bad checksum the buffer holds mixed content and
// has to be refilled before use.
int Main::LoadFileToBuffer(char const* name, CSaveBuffer& buffer) {
    char path[kPathSize];
    if (!SavePath(path, name, "")) return -1;
    FileStream file(path, 1, true);
    if (!file.IsValid()) return -1;

    unsigned char header[SaveFileFormat::kHeaderSize];
    if (file.Read(header, sizeof(header)) != static_cast<int>(sizeof(header))) {
        System::Println("LoadFileToBuffer: %s is shorter than its header", name);
        return -1;
    }
    uint32_t version = GetU32(header + 12);
    // Only the exact version is accepted; there is no conversion from another one.
    if (version != SaveFileFormat::kVersion) {
        System::Println("LoadFileToBuffer: %s has version %u", name, version);
        return -1;
    }
    int32_t sizes[SaveFileFormat::kChunks];
    for (int i = 0; i < SaveFileFormat::kChunks; ++i) {
        sizes[i] = static_cast<int32_t>(GetU32(header + 16 + 4 * i));
        // The sizes come from the file and later serve as read lengths, so each must fit its chunk
        // before any data is read.
        if (!CSaveBuffer::IsChunkSizeValid(i, sizes[i])) {
            System::Println("LoadFileToBuffer: %s chunk %d has an invalid size %d", name, i, sizes[i]);
            return -1;
        }
    }
    for (int i = 0; i < SaveFileFormat::kChunks; ++i) {
        buffer.m_chunkCRCs[i] = GetU32(header + 4 * i);
        buffer.m_chunkSizes[i] = sizes[i];
    }
    buffer.m_version = version;
    for (int i = 0; i < SaveFileFormat::kChunks; ++i) {
        int size = sizes[i];
        unsigned char* area = buffer.ChunkData(i);
        if (size > 0 && file.Read(area, size) != size) {
            System::Println("LoadFileToBuffer: %s chunk %d is short", name, i);
            return -1;
        }
        // Empty chunks are checked as well: their stored checksum has to be 0.
        if (!CheckCRC(buffer.m_chunkCRCs[i], area, size)) {
            System::Println("LoadFileToBuffer: %s chunk %d fails its CRC", name, i);
            return -1;
        }
    }
    return 1;
}

bool Main::DeleteSaveFile(char const* name) {
    // A write still waiting for this file would bring it back.
    if (IsSaveQueued() && name != nullptr && strcmp(name, m_queuedSaveName) == 0) m_queuedSaveChunk = -1;
    char path[kPathSize];
    if (!SavePath(path, name, "")) return false;
    return FileStream::Delete(path, true);
}

int Main::GetSaveFileSize(char const* name) {
    char path[kPathSize];
    if (!SavePath(path, name, "")) return -1;
    FileStream file(path, 1, true);
    if (!file.IsValid()) return -1;
    // An empty file gives 0 and a missing one -1, so callers test for 0 or more to learn whether
    // the file exists.
    return file.Size();
}

// ---- profile chunk ----
// Anything added here MUST be dealt with in both LoadProfileFromBuffer and
// SaveProfileToBuffer, in the same order.

int Main::LoadProfileFromBuffer(CSaveBuffer& buffer) {
    const int chunk = SaveFileFormat::kChunkProfile;
    // Returns 0 for an empty chunk and leaves the fields alone. Otherwise it returns 1, or -1 when
    // the length does not match; by then the values are already loaded and repaired.
    if (buffer.m_chunkSizes[chunk] == 0) return 0;
    BufferStream in(1, CSaveBuffer::k_ChunkMaxSizes[chunk], buffer.ChunkData(chunk));

    in >> m_controlsLayout;
    in >> m_controlSensitivity;
    in >> m_controlOpacity;
    in >> m_continueLevelId;
    in >> m_hardDifficultyUnlocked;
    in >> m_bonusWeapon1;
    in >> m_bonusWeapon2;
    in >> m_bonusWeapon3;
    in >> m_reservedFlag;
    in >> m_autoAim;
    in >> m_autoLevelling;
    in >> m_leftHanded;
    in >> m_invertAxis;
    in >> m_startCounter;
    in >> m_rememberLogin;
    in >> m_blood;
    in >> m_difficulty;
    in >> m_language;
    in >> m_postEffectsOption;
    // The flag is read on each device to keep the stream in step, and only then dropped where the
    // effects do not apply.
    if (!IsDeviceIphone3Gs()) m_postEffectsOption = false;

    int masterVolume = 100, musicVolume = 100, sfxVolume = 100, voiceVolume = 100;
    in >> masterVolume;  // read, not applied
    in >> musicVolume;
    in >> sfxVolume;
    in >> voiceVolume;
    in >> m_orientation;
    SetMusicVolume(musicVolume);
    SetSfxVolume(sfxVolume);
    SetVoiceVolume(voiceVolume);

    // One flag per level is read, so the number of levels is part of the chunk's layout and
    // changing it shifts each field after this point.
    for (int i = 0; i < GetLevelsNum(); ++i) {
        bool unlocked = false;
        in >> unlocked;
        if (unlocked) UnlockLevel(i, true);  // a locked flag never locks a level
    }
    for (int& achievement : m_achievements) in >> achievement;
    in >> m_newAchievements;
    in >> m_totalScore;
    in >> m_totalPlayTime;
    in >> m_slowMoHintPending;
    in >> m_overheatHintPending;
    in >> m_endScreenSeen;
    in >> m_mpMap;
    in >> m_mpTimeLimit;
    in >> m_mpScoreLimit;
    in >> m_mpType;
    in >> m_mpAutoAim;
    in >> m_mpLifeRegeneration;
    in >> m_mpTeamAutoBalance;
    in >> m_mpPlayerLimit;
    in >> m_mpPlayerLimitBluetooth;
    in >> m_reservedValue;
    in >> m_fullMainMenu;

    RepairProfileValues();
    // The fields carry no tags, so the end position is the only sign that the chunk was written
    // with the same layout.
    return in.Tell() == buffer.m_chunkSizes[chunk] ? 1 : -1;
}

void Main::SaveProfileToBuffer(CSaveBuffer& buffer) {
    // Before LoadSaveData has set the defaults, the chunk keeps its old content instead of being
    // filled with unset values.
    if (!m_profileReady) return;
    const int chunk = SaveFileFormat::kChunkProfile;
    BufferStream out(2, CSaveBuffer::k_ChunkMaxSizes[chunk], buffer.ChunkData(chunk));

    out << m_controlsLayout;
    out << m_controlSensitivity;
    out << m_controlOpacity;
    out << m_continueLevelId;
    out << m_hardDifficultyUnlocked;
    out << m_bonusWeapon1;
    out << m_bonusWeapon2;
    out << m_bonusWeapon3;
    out << m_reservedFlag;
    out << m_autoAim;
    out << m_autoLevelling;
    out << m_leftHanded;
    out << m_invertAxis;
    out << m_startCounter;
    out << m_rememberLogin;
    out << m_blood;
    out << m_difficulty;
    out << m_language;
    out << m_postEffectsOption;

    // The loader reads these four into int variables, so the getters have to return a type that
    // the stream writes in the same width.
    out << GetMasterVolume();
    out << GetMusicVolume();
    out << GetSfxVolume();
    out << GetVoiceVolume();
    out << m_orientation;

    for (int i = 0; i < GetLevelsNum(); ++i) out << IsLevelUnlocked(i);
    for (int achievement : m_achievements) out << achievement;
    out << m_newAchievements;
    out << m_totalScore;
    out << m_totalPlayTime;
    out << m_slowMoHintPending;
    out << m_overheatHintPending;
    out << m_endScreenSeen;
    out << m_mpMap;
    out << m_mpTimeLimit;
    out << m_mpScoreLimit;
    out << m_mpType;
    out << m_mpAutoAim;
    out << m_mpLifeRegeneration;
    out << m_mpTeamAutoBalance;
    out << m_mpPlayerLimit;
    out << m_mpPlayerLimitBluetooth;
    out << m_reservedValue;
    out << m_fullMainMenu;

    // The number of bytes written becomes the chunk's size, which the loader compares with its own
    // end position.
    buffer.m_chunkSizes[chunk] = out.Tell();
}

void Main::RepairProfileValues() {
    if (m_controlsLayout < 0 || m_controlsLayout > 3) m_controlsLayout = 0;
    // Written as "not inside the range" so that NaN, which fails each comparison, is replaced as
    // well.
    if (!(m_controlSensitivity >= 0.7f && m_controlSensitivity <= 1.3f)) m_controlSensitivity = 1.3f;
    if (!(m_controlOpacity >= 0.0f && m_controlOpacity <= 1.0f)) m_controlOpacity = 1.0f;
    // -1 is a valid value here, while 0 is not and turns into -1.
    if (m_continueLevelId != -1 && (m_continueLevelId < 1 || m_continueLevelId > 13)) m_continueLevelId = -1;
    if (m_startCounter < 0 || m_startCounter > 9) m_startCounter = 0;
    if (m_difficulty < 0 || m_difficulty > 2) m_difficulty = 0;
    // -1 is let through because GetOwnerLanguage itself returns it when no language matches.
    if (m_language < -1 || m_language >= kLanguages) m_language = GetOwnerLanguage();
    if (m_orientation != 2 && m_orientation != 4) SetDefaultOrientation(false);
}

int Main::LoadUserDataFromBuffer(CSaveBuffer& buffer) {
    // Saving always leaves this chunk empty, so 0 is the normal result and any content counts as
    // an error.
    return buffer.m_chunkSizes[SaveFileFormat::kChunkUserData] == 0 ? 0 : -1;
}

void Main::SaveUserDataToBuffer(CSaveBuffer& buffer) {
    buffer.m_chunkSizes[SaveFileFormat::kChunkUserData] = 0;
}

// ---- defaults ----

void Main::SetDefaultSettings(bool withOrientation) {
    // Sets options only and leaves progress, scores and achievements alone. The values have to
    // stay within the ranges RepairProfileValues accepts, or the next load would change them.
    m_controlsLayout = 0;
    m_controlSensitivity = 1.3f;
    m_controlOpacity = 1.0f;
    m_reservedFlag = false;
    m_autoAim = true;
    m_autoLevelling = true;
    m_leftHanded = false;
    m_invertAxis = false;
    m_rememberLogin = true;
    m_blood = true;
    m_postEffectsOption = IsDeviceIphone3Gs();
    SetMasterVolume(100);
    SetMusicVolume(100);
    SetSfxVolume(100);
    SetVoiceVolume(100);
    m_mpMap = 0;
    m_mpTimeLimit = 10;
    m_mpScoreLimit = 0;
    m_mpType = 2;
    m_mpAutoAim = true;
    m_mpLifeRegeneration = true;
    m_mpTeamAutoBalance = true;
    m_mpPlayerLimit = 6;
    m_mpPlayerLimitBluetooth = 2;
    if (withOrientation) SetDefaultOrientation(false);
}

void Main::InitProfile(bool full) {
    SetDefaultSettings(true);
    m_continueLevelId = -1;
    m_hardDifficultyUnlocked = false;
    m_slowMoHintPending = true;
    m_overheatHintPending = true;
    // All levels are locked first and the first one opened afterwards; in the other order the loop
    // would lock it again.
    for (int i = 0; i < GetLevelsNum(); ++i) UnlockLevel(i, false);
    UnlockLevel(0, true);
    // Without full, the achievements, the reserved value and the full menu flag keep their values.
    if (full) {
        for (int& achievement : m_achievements) achievement = 0;
        m_reservedValue = 0;
        m_fullMainMenu = true;
    }
    m_totalScore = 0;
    m_totalPlayTime = 0;
    m_lastVoiceTime = 0;
    m_lastShoutTime = 0;
    m_difficulty = 0;
    m_bonusWeapon1 = false;
    m_bonusWeapon2 = false;
    m_bonusWeapon3 = false;
    m_endScreenSeen = false;
}

// ---- start-up read and writes ----

void Main::LoadSaveData() {
    // Defaults come first, so the game has a usable profile even when no file can be read.
    InitProfile(true);
    InitUserData();
    // Has to be set before the profile is saved below, which would otherwise return without
    // writing a chunk.
    m_profileReady = true;

    m_levelStartSave->Reset();
    // The defaults are kept as chunks in the level start buffer: they are the measure for checking
    // the loaded chunks and the replacement for bad ones.
    SaveProfileToBuffer(*m_levelStartSave);
    SaveUserDataToBuffer(*m_levelStartSave);

    bool fromMain = LoadFileToBuffer(SaveFileFormat::kMainFileName, *m_saveBuffer) == 1;
    // The backup is tried only if the main file fails, and it reads into the same buffer.
    bool read = fromMain || LoadFileToBuffer(SaveFileFormat::kBackupFileName, *m_saveBuffer) == 1;
    if (!read) {
        m_saveFileRead = false;
        // An unreadable main file is kept aside before the first write replaces it.
        m_keepBadMainFile = GetSaveFileSize(SaveFileFormat::kMainFileName) >= 0;
        // The failed reads may have left partial data in the buffer, so the default chunks are
        // copied over it before loading.
        m_saveBuffer->CopyFromBuffer(-1, *m_levelStartSave);
        LoadProfileFromBuffer(*m_saveBuffer);
        LoadUserDataFromBuffer(*m_saveBuffer);
        return;
    }

    m_saveFileRead = true;
    if (!m_saveBuffer->CheckIfChunkIsValid(SaveFileFormat::kChunkProfile, *m_levelStartSave)) {
        m_saveBuffer->CopyFromBuffer(SaveFileFormat::kChunkProfile, *m_levelStartSave);
    }
    LoadProfileFromBuffer(*m_saveBuffer);
    if (!m_saveBuffer->CheckIfChunkIsValid(SaveFileFormat::kChunkUserData, *m_levelStartSave)) {
        m_saveBuffer->CopyFromBuffer(SaveFileFormat::kChunkUserData, *m_levelStartSave);
    }
    LoadUserDataFromBuffer(*m_saveBuffer);
    // The backup is refreshed only from a main file that was read successfully. If the data came
    // from the backup, that file is left alone, as it is the one good copy.
    if (fromMain) {
        SaveProfileToBuffer(*m_saveBuffer);
        SaveBufferToFile(SaveFileFormat::kBackupFileName, *m_saveBuffer);
    }
    // The match session takes the profile's match settings (fields 33 to 41).
    if (m_networkGame != nullptr) m_networkGame->LoadMPSettings();

    // Runs through 0 to 9, so the branch below is taken on one start in ten. The new count is not
    // in the files written above and is stored with the next profile save.
    m_startCounter = (m_startCounter + 1) % 10;
    if (m_startCounter == 1) {
        int item = GetMenuItem(0, 4);
        if (item >= 0) {
            // Clears a single flag bit of the menu item and leaves the others as they are.
            MENU_ITEMS[0][item] &= ~0x2000000;
        }
    }
}

int Main::SaveProfileAndBothFiles() {
    SaveProfileToBuffer(*m_saveBuffer);
    int result = SaveBufferToFile(SaveFileFormat::kMainFileName, *m_saveBuffer);
    // The backup is touched only after the main file was written, so a failing disk does not spoil
    // both. The result speaks for the main file alone.
    if (result == 1) {
        SaveBufferToFile(SaveFileFormat::kBackupFileName, *m_saveBuffer);
    }
    return result;
}

void Main::ResetSave() {
    m_checkpointData->Reset();
    // A size of 0 marks the checkpoint chunk as empty; it must be set before the write below, or
    // the old checkpoint would be saved again.
    m_saveBuffer->m_chunkSizes[SaveFileFormat::kChunkCheckpoint] = 0;
    InitProfile(false);  // achievements survive
    // Both files are written so that a later fallback to the backup does not bring the old
    // progress back.
    SaveProfileAndBothFiles();
}
