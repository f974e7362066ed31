// The save files: format and CRCs, refusal of damaged files, the start-up fallback from the
// main file to the backup to the defaults, the profile chunk, and crash-safe writing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "game/CSaveBuffer.h"
#include "game/CheckPointData.h"
#include "game/sound/cSoundMngSDL.h"
#include "support/MainFixture.h"
#include "tools/datakit/formats/SaveFileWriter.h"

namespace {

using datakit::Bytes;
// Both names are bare file names. Path puts them under the fixture's directory, and the tests
// append ".tmp" or ".bad" to reach the files the save code keeps beside the main one.
const char* const kMain = SaveFileFormat::kMainFileName;
const char* const kBackup = SaveFileFormat::kBackupFileName;

// A game reads its save files while it is being constructed and writes its profile when destroyed.
// So a test puts its files in place before declaring a RecordingMain, and closes an inner block
// where it needs the exit write to have happened.
class SaveFileTest : public MainTest {
protected:
    // The name is appended with no separator, so the directory's path has to end in one.
    std::string Path(std::string const& name) const { return m_dir.path() + name; }
    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper: the
    // test is marked failed but its body runs on.
    void Write(std::string const& name, Bytes const& bytes) const { ASSERT_TRUE(datakit::WriteFile(Path(name), bytes)); }
    // A directory of that name counts as existing too, since only stat's success is looked at.
    bool Exists(std::string const& name) const {
        struct stat st;
        return stat(Path(name).c_str(), &st) == 0;
    }
    // A file that is missing or cannot be opened gives empty Bytes, the same as an empty file;
    // Exists tells the two apart.
    Bytes Read(std::string const& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static Bytes Checkpoint() {  // a small checkpoint chunk body; its contents are opaque here
        Bytes b;
        // The cast keeps the low eight bits, so the pattern runs 0, 7, ... 252 at i = 36 and goes
        // on with 3 at i = 37 (259 - 256).
        for (int i = 0; i < 40; ++i) b.push_back(static_cast<uint8_t>(i * 7));
        return b;
    }
    // Inside the fixture and its tests the plain name Profile means this function, which is why
    // the struct is written datakit::Profile throughout.
    static Bytes Profile(datakit::Profile const& p = datakit::Profile()) { return datakit::ProfileChunk(p); }
    // Copies only the used bytes, as counted by m_chunkSizes, not the chunk's whole area. The size
    // must not be negative.
    static Bytes ChunkBytes(CSaveBuffer& b, int chunk) {
        unsigned char* p = b.ChunkData(chunk);
        return Bytes(p, p + b.m_chunkSizes[chunk]);
    }
};

TEST_F(SaveFileTest, CrcMatchesZlib) {
    RecordingMain game;
    char const* inputs[] = {"", "a", "123456789", "The profile chunk of the save file"};
    for (char const* text : inputs) {
        SCOPED_TRACE(text);
        unsigned char* data = reinterpret_cast<unsigned char*>(const_cast<char*>(text));
        int n = static_cast<int>(strlen(text));
        // The inner call with Z_NULL returns zlib's starting value, and the outer one runs the
        // text through it.
        uLong expected = crc32(crc32(0L, Z_NULL, 0), data, static_cast<uInt>(n));
        EXPECT_EQ(static_cast<uint32_t>(expected), game.CalculateCRC(data, n));
        EXPECT_TRUE(game.CheckCRC(static_cast<unsigned int>(expected), data, n));
    }
    // 0xCBF43926 is the well-known CRC-32 check value for these nine digits, so the result is also
    // held to a constant that does not come from zlib.
    EXPECT_EQ(0xCBF43926u, game.CalculateCRC(reinterpret_cast<unsigned char*>(const_cast<char*>("123456789")), 9));
}

// The expected bytes come from datakit's own writer, not from the game. A mistake made alike in
// the game's saving and loading would survive a round trip but not this comparison.
TEST_F(SaveFileTest, WriteMatchesTheFormatAndReadsBackByteForByte) {
    RecordingMain game;
    std::unique_ptr<CSaveBuffer> buffer(new CSaveBuffer());
    Bytes profile = Profile(), checkpoint = Checkpoint();
    // Filling a chunk takes two steps, the bytes and then the size. The size tells the writer how
    // much of the area belongs in the file; chunk 1 is left at size 0 and so adds nothing.
    memcpy(buffer->ChunkData(0), profile.data(), profile.size());
    buffer->m_chunkSizes[0] = static_cast<int32_t>(profile.size());
    memcpy(buffer->ChunkData(2), checkpoint.data(), checkpoint.size());
    buffer->m_chunkSizes[2] = static_cast<int32_t>(checkpoint.size());

    ASSERT_EQ(1, game.SaveBufferToFile("slot.data", *buffer));
    Bytes written = Read("slot.data");
    EXPECT_EQ(datakit::SaveFile(profile, Bytes(), checkpoint), written);
    EXPECT_FALSE(Exists("slot.data.tmp"));

    std::unique_ptr<CSaveBuffer> back(new CSaveBuffer());
    ASSERT_EQ(1, game.LoadFileToBuffer("slot.data", *back));
    EXPECT_EQ(profile, ChunkBytes(*back, 0));
    EXPECT_EQ(checkpoint, ChunkBytes(*back, 2));
    EXPECT_EQ(0, back->m_chunkSizes[1]);
    // Saving the loaded buffer again must give the same file, which shows that loading kept the
    // version, sizes and bytes alike.
    ASSERT_EQ(1, game.SaveBufferToFile("again.data", *back));
    EXPECT_EQ(written, Read("again.data"));
}

TEST_F(SaveFileTest, EmptyBufferGivesA28ByteFileThatReadsBack) {
    RecordingMain game;
    std::unique_ptr<CSaveBuffer> empty(new CSaveBuffer());
    ASSERT_EQ(1, game.SaveBufferToFile("empty.data", *empty));
    // The CRC-32 of no bytes is 0, so an empty chunk has both CRC and size 0. The header is three
    // CRCs, the version and three sizes of four bytes each: 12 + 4 + 12 = 28.
    uint32_t const zeroCrcs[3] = {0, 0, 0};
    int32_t const zeroSizes[3] = {0, 0, 0};
    EXPECT_EQ(datakit::SaveFileRaw(zeroCrcs, 57, zeroSizes, Bytes()), Read("empty.data"));
    EXPECT_EQ(28, game.GetSaveFileSize("empty.data"));
    EXPECT_EQ(1, game.LoadFileToBuffer("empty.data", *empty));
}

TEST_F(SaveFileTest, DamagedFilesAreRefused) {
    Bytes profile = Profile(), checkpoint = Checkpoint();
    Bytes good = datakit::SaveFile(profile, Bytes(), checkpoint);
    // These describe the good file. Each helper below copies them and changes one entry, so a case
    // differs from a readable file in one header field.
    uint32_t const crcs[3] = {datakit::Crc32(profile), 0, datakit::Crc32(checkpoint)};
    int32_t const sizes[3] = {static_cast<int32_t>(profile.size()), 0, static_cast<int32_t>(checkpoint.size())};
    Bytes body = profile;
    body.insert(body.end(), checkpoint.begin(), checkpoint.end());

    struct Case {
        char const* what;
        Bytes file;
    };
    auto withCrc = [&](int chunk, uint32_t crc) {
        uint32_t c[3] = {crcs[0], crcs[1], crcs[2]};
        c[chunk] = crc;
        return datakit::SaveFileRaw(c, 57, sizes, body);
    };
    // The body grows by 400000 bytes so that the file really holds as much as the false size
    // claims, even 307201 for chunk 2. An oversized case therefore cannot be refused merely
    // because the file ends early.
    auto withSize = [&](int chunk, int32_t size) {
        int32_t s[3] = {sizes[0], sizes[1], sizes[2]};
        s[chunk] = size;
        Bytes big = body;
        big.resize(body.size() + 400000);
        return datakit::SaveFileRaw(crcs, 57, s, big);
    };
    Bytes flipped = good;
    flipped.back() ^= 0x40;  // a checkpoint byte: chunks 0 and 1 stay good
    // The limits are tried one step outside: 27 bytes of a 28-byte header, a body lacking its last
    // byte, and sizes of 1025 and 307201. Chunk 1 is empty, so its CRC should be 0 and any other
    // value is wrong although there are no bytes to check.
    Case const cases[] = {
        {"bad CRC of chunk 0", withCrc(0, crcs[0] ^ 1)},
        {"bad CRC of chunk 1", withCrc(1, 0x12345678)},
        {"bad CRC of chunk 2", withCrc(2, crcs[2] + 1)},
        {"damaged chunk 2 byte", flipped},
        {"version 56", datakit::SaveFileRaw(crcs, 56, sizes, body)},
        {"header cut at 27 bytes", Bytes(good.begin(), good.begin() + 27)},
        {"chunk 2 cut short", Bytes(good.begin(), good.end() - 1)},
        {"empty file", Bytes()},
        {"profile size 1025", withSize(0, 1025)},
        {"user data size 1025", withSize(1, 1025)},
        {"checkpoint size 307201", withSize(2, 307201)},
        {"negative profile size", withSize(0, -1)},
        {"negative checkpoint size", withSize(2, INT32_MIN)},
    };
    RecordingMain game;
    std::unique_ptr<CSaveBuffer> buffer(new CSaveBuffer());
    EXPECT_EQ(-1, game.LoadFileToBuffer("missing.data", *buffer));
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Write("bad.data", c.file);
        EXPECT_EQ(-1, game.LoadFileToBuffer("bad.data", *buffer));
        // The same buffer serves every case. A refused file must not leave its size behind in it,
        // because code that walks a chunk by m_chunkSizes would then run outside the chunk's area.
        for (int i = 0; i < SaveFileFormat::kChunks; ++i) {
            EXPECT_TRUE(CSaveBuffer::IsChunkSizeValid(i, buffer->m_chunkSizes[i]));
        }
    }
}

TEST_F(SaveFileTest, NoFilesRunOnTheDefaultsAndWriteNothingUntilExit) {
    {
        RecordingMain game;
        EXPECT_FALSE(game.m_saveFileRead);
        EXPECT_TRUE(game.m_profileReady);
        EXPECT_FALSE(Exists(kMain));
        EXPECT_FALSE(Exists(kBackup));
        EXPECT_EQ(0, game.m_controlsLayout);
        EXPECT_FLOAT_EQ(1.3f, game.m_controlSensitivity);
        EXPECT_TRUE(game.IsLevelUnlocked(0));
        EXPECT_FALSE(game.IsLevelUnlocked(1));
        // The default profile fills 229 bytes, and the level-start buffer has it from the start as
        // well, not just the main save buffer.
        EXPECT_EQ(229, game.m_levelStartSave->m_chunkSizes[0]);
        EXPECT_EQ(0, game.m_startCounter);  // only a good read counts a start
    }
    EXPECT_TRUE(Exists(kMain));   // the destructor writes the profile
    EXPECT_FALSE(Exists(kBackup));
    // There was no unreadable main file to keep, so the exit write sets nothing aside.
    EXPECT_FALSE(Exists(std::string(kMain) + ".bad"));
}

TEST_F(SaveFileTest, SettingsSurviveARestart) {
    {
        // Nothing is saved by hand here: the values reach the file when this game is destroyed at
        // the end of the block, and the next game reads them from there.
        RecordingMain game;
        game.m_controlsLayout = 3;
        game.m_leftHanded = true;
        game.m_difficulty = 2;
        game.m_achievements[25] = 7;
        game.UnlockLevel(5, true);
        game.SetMusicVolume(40);
    }
    RecordingMain game;
    EXPECT_TRUE(game.m_saveFileRead);
    EXPECT_EQ(3, game.m_controlsLayout);
    EXPECT_TRUE(game.m_leftHanded);
    EXPECT_EQ(2, game.m_difficulty);
    EXPECT_EQ(7, game.m_achievements[25]);
    EXPECT_TRUE(game.IsLevelUnlocked(5));
    EXPECT_EQ(40, game.GetMusicVolume());
}

TEST_F(SaveFileTest, ProfileFieldsReadAndWriteInFileOrder) {
    // The fields get values that can be told apart where their types allow it, such as 10, 20 and
    // 30 for three volumes, so that two fields swapped in the file order show up as a difference.
    datakit::Profile p;
    p.controlsLayout = 2;
    p.sensitivity = 0.85f;
    p.opacity = 0.5f;
    p.continueLevelId = 7;
    p.campaignFinished = true;
    p.bonusWeapon[1] = true;
    p.reservedFlag = true;
    p.autoAim = false;
    p.invertLook = true;
    p.startCounter = 4;
    p.rememberLogin = false;
    p.difficulty = 1;
    p.language = 2;
    p.masterVolume = 100;  // the file's master volume is not applied, so keep it at 100
    p.musicVolume = 10;
    p.sfxVolume = 20;
    p.voiceVolume = 30;
    p.orientation = 2;
    for (int i = 0; i < 18; ++i) p.levelUnlocked[i] = i < 9;
    // Runs from 0 to 75, so an achievement read from a neighbour's place has the wrong value.
    for (int i = 0; i < 26; ++i) p.achievements[i] = i * 3;
    p.newAchievements = 0x41;
    p.totalScore = 123456;
    p.totalPlayTime = 987654;
    p.overheatHint = false;
    p.endScreenSeen = true;
    p.mpMap = 3;
    p.mpTimeLimit = 15;
    p.mpScoreLimit = 25;
    p.mpType = 1;
    p.mpTeamAutoBalance = false;
    p.mpPlayerLimit = 8;
    p.mpPlayerLimitBluetooth = 4;
    p.reservedValue = -9;
    p.fullMainMenu = false;
    Bytes profile = datakit::ProfileChunk(p);
    ASSERT_EQ(229u, profile.size());
    Write(kMain, datakit::SaveFile(profile, Bytes(), Bytes()));

    RecordingMain game;
    // Only a few fields are checked one by one. The rest are covered below, where the whole chunk
    // is written back and compared byte for byte.
    EXPECT_EQ(2, game.m_controlsLayout);
    EXPECT_EQ(2, game.m_language);
    EXPECT_EQ(2, game.m_orientation);
    EXPECT_EQ(10, game.GetMusicVolume());
    EXPECT_EQ(987654, game.m_totalPlayTime);
    EXPECT_FALSE(game.m_fullMainMenu);

    // Written back, the chunk is the file's, with the start counter advanced by the start.
    game.SaveProfileToBuffer(*game.m_saveBuffer);
    // The file held 4 and a successful read counts one start, so memory and the rewritten chunk
    // have 5.
    p.startCounter = 5;
    EXPECT_EQ(datakit::ProfileChunk(p), ChunkBytes(*game.m_saveBuffer, 0));
    // The good main file was copied to the backup at start (before the counter moved).
    p.startCounter = 4;
    EXPECT_EQ(datakit::SaveFile(datakit::ProfileChunk(p), Bytes(), Bytes()), Read(kBackup));
}

TEST_F(SaveFileTest, FallbackFromMainToBackupToDefaults) {
    datakit::Profile backupProfile;
    // Difficulty 2 marks the backup: the default is 0, so the value found after the start tells
    // which source was used.
    backupProfile.difficulty = 2;
    Bytes backup = datakit::SaveFile(Profile(backupProfile), Bytes(), Checkpoint());
    Bytes damaged = datakit::SaveFile(Profile(), Bytes(), Checkpoint());
    // The header takes bytes 0 to 27, so byte 30 is the third byte of the profile. Its CRC no
    // longer matches, while the checkpoint in the same file is still intact.
    damaged[30] ^= 1;
    Write(kMain, damaged);
    Write(kBackup, backup);
    {
        RecordingMain game;
        EXPECT_TRUE(game.m_saveFileRead);
        EXPECT_EQ(2, game.m_difficulty);
        // The checkpoint comes along with the backup's profile.
        EXPECT_EQ(Checkpoint(), ChunkBytes(*game.m_saveBuffer, 2));
        EXPECT_EQ(damaged, Read(kMain));   // a good backup is not copied back at start
        EXPECT_EQ(backup, Read(kBackup));  // and not rewritten
    }

    Bytes badBackup = backup;
    // Three CRCs of four bytes come first, so byte 12 begins the version, which goes from 57 to
    // 58. The chunks and their CRCs still agree; the version alone makes the file unreadable.
    badBackup[12] = 58;  // version
    // The game above wrote its profile to the main file when it closed, so the damaged bytes have
    // to be put back.
    Write(kMain, damaged);
    Write(kBackup, badBackup);
    {
        RecordingMain game;
        EXPECT_FALSE(game.m_saveFileRead);
        EXPECT_EQ(0, game.m_difficulty);
        // The checkpoints in both files are whole, yet neither is taken from a file that was
        // refused.
        EXPECT_EQ(0, game.m_saveBuffer->m_chunkSizes[2]);
        EXPECT_EQ(damaged, Read(kMain));  // nothing written at start
    }
    // The first write keeps the unreadable main file aside.
    EXPECT_EQ(damaged, Read(std::string(kMain) + ".bad"));
    // The exit write holds a header and a default profile, 257 bytes, with no checkpoint.
    EXPECT_EQ(28 + 229, static_cast<int>(Read(kMain).size()));
}

// The file's CRCs fit its chunks, so it counts as read. Only the sizes are foreign: 200 bytes
// where a profile has 229, and 3 bytes of user data where none are expected. Each chunk is judged
// by itself, so the checkpoint survives.
TEST_F(SaveFileTest, ForeignChunkSizesAreReplacedByDefaultsAndTheRestIsKept) {
    Bytes shortProfile = Profile();
    shortProfile.resize(200);
    Bytes userData = {1, 2, 3};
    Write(kMain, datakit::SaveFile(shortProfile, userData, Checkpoint()));
    RecordingMain game;
    EXPECT_TRUE(game.m_saveFileRead);
    EXPECT_EQ(229, game.m_saveBuffer->m_chunkSizes[0]);
    EXPECT_EQ(0, game.m_saveBuffer->m_chunkSizes[1]);
    EXPECT_EQ(Checkpoint(), ChunkBytes(*game.m_saveBuffer, 2));
    // The backup holds the repaired profile and the kept checkpoint.
    Bytes backup = Read(kBackup);
    datakit::Profile defaults;
    // The default language depends on the machine's owner, so the expected profile takes it from
    // the game instead of a fixed number.
    defaults.language = game.m_language;
    EXPECT_EQ(datakit::SaveFile(datakit::ProfileChunk(defaults), Bytes(), Checkpoint()), backup);
}

// A file of three empty chunks passes all the checks and so wins over the backup. The missing
// profile is filled with defaults, and the copy made at start then replaces the backup and its
// difficulty of 2.
TEST_F(SaveFileTest, EmptyMainFileReadsAndOverwritesTheBackupWithDefaults) {
    uint32_t const crcs[3] = {0, 0, 0};
    int32_t const sizes[3] = {0, 0, 0};
    Write(kMain, datakit::SaveFileRaw(crcs, 57, sizes, Bytes()));
    datakit::Profile old;
    old.difficulty = 2;
    Write(kBackup, datakit::SaveFile(Profile(old), Bytes(), Bytes()));
    RecordingMain game;
    EXPECT_TRUE(game.m_saveFileRead);
    EXPECT_EQ(0, game.m_difficulty);
    EXPECT_EQ(28 + 229, static_cast<int>(Read(kBackup).size()));
}

TEST_F(SaveFileTest, OutOfRangeFieldsFallBackToDefaults) {
    struct Case {
        char const* what;
        // Lambdas without captures convert to plain function pointers, so each row can carry its
        // own damage and its own check.
        void (*damage)(datakit::Profile&);
        bool (*isDefault)(Main const&);
    };
    // One bad field does not spoil the file: it is still read, and that field alone is checked
    // against its default. NaN has its own row because every ordered comparison with it is false,
    // so a test for "below the minimum or above the maximum" would let it pass.
    Case const cases[] = {
        {"language 9", [](datakit::Profile& p) { p.language = 9; }, [](Main const& g) { return g.m_language == Main::GetOwnerLanguage(); }},
        {"language -2", [](datakit::Profile& p) { p.language = -2; }, [](Main const& g) { return g.m_language == Main::GetOwnerLanguage(); }},
        {"layout 4", [](datakit::Profile& p) { p.controlsLayout = 4; }, [](Main const& g) { return g.m_controlsLayout == 0; }},
        {"layout -1", [](datakit::Profile& p) { p.controlsLayout = -1; }, [](Main const& g) { return g.m_controlsLayout == 0; }},
        {"orientation 3", [](datakit::Profile& p) { p.orientation = 3; }, [](Main const& g) { return g.m_orientation == 4; }},
        {"difficulty 3", [](datakit::Profile& p) { p.difficulty = 3; }, [](Main const& g) { return g.m_difficulty == 0; }},
        {"opacity 2", [](datakit::Profile& p) { p.opacity = 2.0f; }, [](Main const& g) { return g.m_controlOpacity == 1.0f; }},
        {"opacity NaN", [](datakit::Profile& p) { p.opacity = NAN; }, [](Main const& g) { return g.m_controlOpacity == 1.0f; }},
        {"sensitivity 50", [](datakit::Profile& p) { p.sensitivity = 50.0f; }, [](Main const& g) { return g.m_controlSensitivity == 1.3f; }},
        {"continue level 99", [](datakit::Profile& p) { p.continueLevelId = 99; }, [](Main const& g) { return g.m_continueLevelId == -1; }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        datakit::Profile p;
        // Set before the damage, or it would overwrite the values of the two language rows.
        p.language = 1;
        c.damage(p);
        // Written anew for each row, since the previous game replaced the main file when it was
        // destroyed.
        Write(kMain, datakit::SaveFile(Profile(p), Bytes(), Bytes()));
        RecordingMain game;
        EXPECT_TRUE(game.m_saveFileRead);
        EXPECT_TRUE(c.isDefault(game));
    }
}

TEST_F(SaveFileTest, LockedFlagsNeverLockAndPostEffectsStayOff) {
    datakit::Profile p;
    // The file claims that level 0 is locked, but it stays open whatever its stored flag says.
    p.levelUnlocked[0] = false;
    p.postEffects = true;
    Write(kMain, datakit::SaveFile(Profile(p), Bytes(), Bytes()));
    RecordingMain game;
    EXPECT_TRUE(game.IsLevelUnlocked(0));
    EXPECT_FALSE(game.m_postEffectsOption);
    EXPECT_FALSE(game.UseLibEffects());
}

TEST_F(SaveFileTest, StartCounterRunsModuloTen) {
    { RecordingMain first; }  // no file yet: the defaults, counter 0, written at exit
    // Each pass reads the counter the previous game wrote at exit and adds one: the stored 0 gives
    // 1, and after ten passes 9 gives 0. The eleventh value shows that counting goes on from
    // there.
    int const expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1};
    int item = -1;
    for (int value : expected) {
        // The menu table is static and outlives each game. Setting the bit first means that an
        // entry found without it was cleared by this start and not left over from an earlier one.
        // The first pass has no index yet and skips this.
        if (item >= 0) Main::MENU_ITEMS[0][item] |= 0x2000000;
        RecordingMain game;
        EXPECT_EQ(value, game.m_startCounter);
        item = game.GetMenuItem(0, 4);
        ASSERT_GE(item, 0);  // the "more games" entry of the main menu
        // The entry is unflagged on the starts where the counter becomes 1, and only then.
        EXPECT_EQ(value == 1, (Main::MENU_ITEMS[0][item] & 0x2000000) == 0) << value;
    }
    // Puts the shared table back so that the bits changed here do not reach other tests.
    Main::ResetMenuItems();
}

TEST_F(SaveFileTest, InterruptedWriteLeavesTheOldMainFile) {
    Bytes old = datakit::SaveFile(Profile(), Bytes(), Checkpoint());
    Write(kMain, old);
    {
        RecordingMain game;
        // Makes the new contents differ from the old file, which the last comparison of the test
        // relies on.
        game.m_difficulty = 2;
        game.SaveProfileToBuffer(*game.m_saveBuffer);
        // The process dies right after the temporary file is complete.
        ASSERT_EQ(1, game.WriteSaveTempFile(Path(kMain).c_str(), *game.m_saveBuffer));
        EXPECT_TRUE(Exists(std::string(kMain) + ".tmp"));
        // Until the temporary file takes its place, the main file keeps its old bytes and can
        // still be loaded; the leftover beside it does not disturb the load.
        EXPECT_EQ(old, Read(kMain));
        std::unique_ptr<CSaveBuffer> check(new CSaveBuffer());
        EXPECT_EQ(1, game.LoadFileToBuffer(kMain, *check));
        // A later save replaces the stale temporary file and the main file.
        EXPECT_EQ(1, game.SaveBufferToFile(kMain, *game.m_saveBuffer));
        EXPECT_FALSE(Exists(std::string(kMain) + ".tmp"));
        EXPECT_NE(old, Read(kMain));
    }
}

TEST_F(SaveFileTest, BackupIsWrittenOnlyAfterTheMainWriteSucceeded) {
    RecordingMain game;
    // Gives both files equal, known contents before the failing save.
    ASSERT_EQ(1, game.SaveProfileAndBothFiles());
    EXPECT_EQ(Read(kMain), Read(kBackup));
    Bytes backup = Read(kBackup);

    // A directory that already has the temporary file's name cannot be opened for writing, so the
    // save fails at its first step.
    ASSERT_EQ(0, mkdir(Path(std::string(kMain) + ".tmp").c_str(), 0700));  // the main write cannot start
    // With a changed setting, a backup written in spite of the failure would differ from the bytes
    // kept above.
    game.m_difficulty = 2;
    EXPECT_EQ(0, game.SaveProfileAndBothFiles());
    EXPECT_EQ(backup, Read(kBackup));
    // Removed before the game is destroyed at the end of the test, because its exit write needs
    // the same temporary name.
    rmdir(Path(std::string(kMain) + ".tmp").c_str());
}

TEST_F(SaveFileTest, ResetSaveKeepsAchievementsAndWritesBothFiles) {
    RecordingMain game;
    game.m_achievements[3] = 1;
    game.m_difficulty = 2;
    game.UnlockLevel(4, true);
    // The checkpoint is recorded twice, as level and id here and as the size of chunk 2 below. The
    // reset has to clear both, or one would still point to a checkpoint the other no longer has.
    game.m_checkpointData->Init(5, 12);
    game.m_saveBuffer->m_chunkSizes[2] = 100;
    game.ResetSave();
    EXPECT_EQ(1, game.m_achievements[3]);
    EXPECT_EQ(0, game.m_difficulty);
    EXPECT_FALSE(game.IsLevelUnlocked(4));
    EXPECT_EQ(-1, game.m_checkpointData->m_levelId);
    EXPECT_EQ(0, game.m_saveBuffer->m_chunkSizes[2]);
    // 257 bytes are a header and a profile alone, so the checkpoint is gone from the file as well
    // as from memory.
    EXPECT_EQ(28 + 229, static_cast<int>(Read(kMain).size()));
    EXPECT_EQ(Read(kMain), Read(kBackup));
}

TEST_F(SaveFileTest, BufferCopyAndChunkCheck) {
    std::unique_ptr<CSaveBuffer> a(new CSaveBuffer()), b(new CSaveBuffer());
    b->m_version = 99;
    b->m_chunkSizes[0] = 3;
    b->m_chunkSizes[2] = 5;
    b->ChunkData(0)[1023] = 0xAA;  // past the used bytes: the whole area is copied
    b->ChunkData(2)[0] = 0xBB;
    // Copying one chunk also brings the version over but leaves the other chunks as they were, so
    // chunk 2 still has size 0 afterwards.
    a->CopyFromBuffer(0, *b);
    EXPECT_EQ(99u, a->m_version);
    EXPECT_EQ(3, a->m_chunkSizes[0]);
    EXPECT_EQ(0xAA, a->ChunkData(0)[1023]);
    EXPECT_EQ(0, a->m_chunkSizes[2]);
    // Both buffers now have size 3 for chunk 0.
    EXPECT_TRUE(a->CheckIfChunkIsValid(0, *b));
    EXPECT_TRUE(a->CheckIfChunkIsValid(2, *b));  // chunk 2 always passes, whatever its size
    // The index -1 stands for the whole buffer.
    a->CopyFromBuffer(-1, *b);
    EXPECT_EQ(5, a->m_chunkSizes[2]);
    EXPECT_EQ(0xBB, a->ChunkData(2)[0]);
    // Changed only after the full copy, so a still has 0 for chunk 1 while b has 4, and the check
    // fails.
    b->m_chunkSizes[1] = 4;
    EXPECT_FALSE(a->CheckIfChunkIsValid(1, *b));
    a->Reset();
    EXPECT_EQ(57u, a->m_version);
    EXPECT_EQ(0, a->m_chunkSizes[0]);
    // Reset clears the data area to its last byte, not just the sizes, so no old bytes remain past
    // the used part.
    EXPECT_EQ(0, a->ChunkData(0)[1023]);
}

}  // namespace
