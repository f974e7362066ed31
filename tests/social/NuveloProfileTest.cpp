// "profile.sav" and "trophy.sav" in a temporary data folder: the images byte for byte, the
// read-back rules, the trophy file's two states, and saves that fail without harm.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "platform/ProgramEntry.h"
#include "social/CNuvelo.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/formats/NuveloWriters.h"

using datakit::Bytes;

namespace {
class NuveloFiles : public ::testing::Test {
protected:
    Bytes Read(char const* name) const {
        // A file that cannot be opened yields no bytes, so a missing file and an empty one look
        // the same here.
        std::ifstream in(m_dir.path() + name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void Write(char const* name, Bytes const& bytes) const { datakit::WriteFile(m_dir.path() + name, bytes); }
    int Mode(char const* name) const {
        struct stat st;
        // The mask drops the file-type bits and keeps the permissions; -1 means there is no such
        // file.
        return stat((m_dir.path() + name).c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
    }
    TempProgramDir m_dir;
};

// The 32-byte buffers exceed the 16-byte fields of the file, which leaves room to read back with a
// size of 17.
struct Profile {
    char name[32];
    char password[32];
    int stamp;
};

// Reads into buffers filled with '#' and a stamp of 77.
int ReadBack(Profile& p, int nameSize = 16, int passwordSize = 16, bool withStamp = true) {
    memset(&p, '#', sizeof(p));
    p.stamp = 77;
    return CNuvelo::ReadUserInfo(p.name, nameSize, p.password, passwordSize, withStamp ? &p.stamp : nullptr);
}
}

TEST_F(NuveloFiles, ProfileImagesAndReadBack) {
    ASSERT_EQ(CNuvelo::SaveUserInfo(true, "alice", "secret", 0), 1);
    EXPECT_EQ(Read("profile.sav"), datakit::NvlProfileImage(true, "alice", "secret", 0));
    // With a stamp of 0 the file ends after the password field. A nonzero stamp adds four bytes,
    // hence the 68 below.
    EXPECT_EQ(Read("profile.sav").size(), 64u);
    EXPECT_EQ(Mode("profile.sav"), 0600);
    Profile p;
    ASSERT_EQ(ReadBack(p), 1);
    EXPECT_STREQ(p.name, "alice");
    EXPECT_STREQ(p.password, "secret");
    EXPECT_EQ(p.stamp, 0);

    ASSERT_EQ(CNuvelo::SaveUserInfo(false, "bob", "hidden", 1234), 1);
    Bytes image = Read("profile.sav");
    // With the first argument false the password is dropped but the save still succeeds, and the
    // name and stamp are kept.
    EXPECT_EQ(image, datakit::NvlProfileImage(false, "bob", "", 1234));
    EXPECT_EQ(image.size(), 68u);
    EXPECT_EQ(std::string(image.begin() + 48, image.begin() + 64), std::string(16, '\0'));  // never stored
    ASSERT_EQ(ReadBack(p), 1);
    EXPECT_STREQ(p.name, "bob");
    EXPECT_STREQ(p.password, "");
    EXPECT_EQ(p.stamp, 1234);
    ASSERT_EQ(ReadBack(p, 16, 16, false), 1);
    // A null stamp pointer is allowed, and the caller's value stays as it was.
    EXPECT_EQ(p.stamp, 77);

    // A 16-character name fills its field without a NUL.
    ASSERT_EQ(CNuvelo::SaveUserInfo(true, "abcdefghijklmnop", "0123456789abcdefXYZ", 0), 1);
    // The 19-character password is cut to the 16 bytes of its field.
    EXPECT_EQ(Read("profile.sav"), datakit::NvlProfileImage(true, "abcdefghijklmnop", "0123456789abcdef", 0));
    // Size 17 holds all 16 characters and the NUL that the file itself does not store.
    ASSERT_EQ(ReadBack(p, 17, 17), 1);
    EXPECT_STREQ(p.name, "abcdefghijklmnop");
    EXPECT_STREQ(p.password, "0123456789abcdef");
    // A smaller buffer gets a shortened text that is still terminated: 15 characters for size 16,
    // 3 for size 4.
    ASSERT_EQ(ReadBack(p, 16, 4), 1);
    EXPECT_STREQ(p.name, "abcdefghijklmno");
    EXPECT_STREQ(p.password, "012");
}

TEST_F(NuveloFiles, ProfilesThatDoNotReadLeaveTheBuffersAlone) {
    Bytes good = datakit::NvlProfileImage(true, "alice", "pw", 9);
    Bytes foreign = good;
    // One changed byte in the header is enough for the file to be refused.
    foreign[3] = 'X';
    struct Case {
        char const* what;
        bool present;
        Bytes bytes;
    } cases[] = {{"no file", false, {}},
                 {"header only", true, Bytes(good.begin(), good.begin() + 31)},
                 {"empty", true, {}},
                 {"foreign header", true, foreign}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what the previous case left, so that "no file" really starts without one.
        unlink((m_dir.path() + "profile.sav").c_str());
        if (c.present) Write("profile.sav", c.bytes);
        Profile p;
        EXPECT_EQ(ReadBack(p), 0);
        EXPECT_EQ(p.name[0], '#');
        EXPECT_EQ(p.password[15], '#');
        EXPECT_EQ(p.stamp, 77);
        // One that is there but without its header is kept aside from the next save.
        EXPECT_EQ(Read("profile.sav.damaged"), c.bytes);
        // Removed so that the next case cannot pass on this case's copy.
        unlink((m_dir.path() + "profile.sav.damaged").c_str());
    }
    // The notice outlasts a single call, so the one raised by the cases above is consumed here.
    CNuvelo::TakeDamagedFileNotice();
    char name[4];
    char password[4];
    // A null buffer or a size of 0 is refused up front, as there would be no room even for a NUL.
    EXPECT_EQ(CNuvelo::ReadUserInfo(nullptr, 4, password, 4, nullptr), 0);
    EXPECT_EQ(CNuvelo::ReadUserInfo(name, 0, password, 4, nullptr), 0);
    // A short file reads as far as it goes.
    Write("profile.sav", Bytes(good.begin(), good.begin() + 40));
    Profile p;
    // 40 bytes are the 32-byte header and half the name field, enough for "alice". The missing
    // password and stamp read as empty and 0, not as '#' and 77.
    ASSERT_EQ(ReadBack(p), 1);
    EXPECT_STREQ(p.name, "alice");
    EXPECT_STREQ(p.password, "");
    EXPECT_EQ(p.stamp, 0);
}

TEST_F(NuveloFiles, TrophyFileStates) {
    // -1 stands both for no file and for a file bound to no account. LoadTrophyData(-1) tells them
    // apart: null without a file, an array with one.
    EXPECT_EQ(CNuvelo::ReadTrophyAccount(), -1);
    EXPECT_EQ(CNuvelo::LoadTrophyData(-1), nullptr);
    ASSERT_EQ(CNuvelo::NotifyTrophy(0), 1);
    EXPECT_EQ(Read("trophy.sav"), datakit::NvlTrophyImage(-1, {0}));
    EXPECT_EQ(Mode("trophy.sav"), 0600);
    EXPECT_EQ(CNuvelo::ReadTrophyAccount(), -1);
    // The caller owns the array, one byte per trophy, and frees it with delete[].
    std::unique_ptr<unsigned char[]> flags(CNuvelo::LoadTrophyData(-1));
    ASSERT_NE(flags, nullptr);
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 0);

    // Trophy ids run from 0 to 1004, and the flag of the last one is the last byte of the file.
    ASSERT_EQ(CNuvelo::NotifyTrophy(1004), 1);
    EXPECT_EQ(Read("trophy.sav").back(), 1);
    Bytes before = Read("trophy.sav");
    EXPECT_EQ(CNuvelo::NotifyTrophy(1005), 0);
    EXPECT_EQ(CNuvelo::NotifyTrophy(-1), 0);
    // An id out of range is refused without touching the file.
    EXPECT_EQ(Read("trophy.sav"), before);

    ASSERT_EQ(CNuvelo::BindTrophyAccount(7), 1);  // unbound: the flags stay
    EXPECT_EQ(Read("trophy.sav"), datakit::NvlTrophyImage(7, {0, 1004}));
    EXPECT_EQ(CNuvelo::ReadTrophyAccount(), 7);
    ASSERT_EQ(CNuvelo::BindTrophyAccount(9), 1);  // bound elsewhere: cleared
    EXPECT_EQ(Read("trophy.sav"), datakit::NvlTrophyImage(9, {}));
    // The flags are handed out only to the account the file is bound to, here 9 and no longer 7.
    EXPECT_EQ(CNuvelo::LoadTrophyData(7), nullptr);
    flags.reset(CNuvelo::LoadTrophyData(9));
    ASSERT_NE(flags, nullptr);
    EXPECT_EQ(std::count(flags.get(), flags.get() + 1005, 0), 1005);

    // A damaged file is kept aside, noticed once, and the next trophy starts a fresh unbound
    // file beside it; a later save leaves the damaged copy as it was.
    Bytes damaged = datakit::NvlTrophyImage(4, {1, 2});
    damaged[2] = 'x';
    // Clears any pending notice, so that the checks in the loop see only the one raised there.
    CNuvelo::TakeDamagedFileNotice();
    // Both ways of saving must set the damaged file aside first. NotifyTrophy then starts an
    // unbound file, BindTrophyAccount one bound to 4.
    for (auto const& save : std::vector<std::function<int()>>{[] { return CNuvelo::NotifyTrophy(3); },
                                                             [] { return CNuvelo::BindTrophyAccount(4); }}) {
        Write("trophy.sav", damaged);
        // The account matches, so it is the changed header byte that makes this null.
        EXPECT_EQ(CNuvelo::LoadTrophyData(4), nullptr);
        ASSERT_EQ(save(), 1);
        EXPECT_EQ(Read("trophy.sav.damaged"), damaged);
        EXPECT_TRUE(CNuvelo::TakeDamagedFileNotice());
        EXPECT_FALSE(CNuvelo::TakeDamagedFileNotice());
        ASSERT_EQ(CNuvelo::NotifyTrophy(5), 1);
        EXPECT_EQ(Read("trophy.sav.damaged"), damaged);
        EXPECT_FALSE(CNuvelo::TakeDamagedFileNotice());
    }
    // Left by the second pass: bound to 4, with only trophy 5. Trophies 1 and 2 of the damaged
    // file are not carried over.
    EXPECT_EQ(Read("trophy.sav"), datakit::NvlTrophyImage(4, {5}));

    unlink((m_dir.path() + "trophy.sav").c_str());
    ASSERT_EQ(CNuvelo::BindTrophyAccount(5), 1);  // no file: bound, no flags
    EXPECT_EQ(Read("trophy.sav"), datakit::NvlTrophyImage(5, {}));
}

TEST_F(NuveloFiles, FailedSavesKeepTheOldFile) {
    ASSERT_EQ(CNuvelo::SaveUserInfo(true, "keep", "me", 0), 1);
    ASSERT_EQ(CNuvelo::NotifyTrophy(2), 1);
    Bytes profile = Read("profile.sav");
    Bytes trophies = Read("trophy.sav");
    // Loosened on purpose, so that the 0600 at the end must come from the last save and not from
    // the first.
    chmod((m_dir.path() + "profile.sav").c_str(), 0644);

    // Short writes: a child process whose file-size limit stops every write.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The limits are set in a child because they last for the life of a process, and the test
    // itself still has to write files.
    if (child == 0) {
        // By default SIGXFSZ would kill the child at the limit. Ignored, it lets the write fail
        // with an error that the save can report.
        signal(SIGXFSZ, SIG_IGN);
        // Ten bytes is less than the 64 of a profile, so a write can begin but cannot finish.
        struct rlimit limit = {10, 10};
        setrlimit(RLIMIT_FSIZE, &limit);
        bool refused = CNuvelo::SaveUserInfo(true, "lost", "pw", 99) == 0 && CNuvelo::NotifyTrophy(4) == 0 &&
                       CNuvelo::BindTrophyAccount(3) == 0;
        // _exit ends the child at once, without returning into the test runner or running the exit
        // handlers inherited from the parent.
        _exit(refused ? 0 : 1);
    }
    int status = 0;
    // Waits for the child to end before the files are compared, and the exit status carries its
    // result back.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Read("profile.sav"), profile);
    EXPECT_EQ(Read("trophy.sav"), trophies);
    // The new image is written beside the old file, and a save that fails must also remove that
    // temporary file.
    EXPECT_FALSE(std::ifstream(m_dir.path() + "profile.sav.tmp").good());

    // A data folder that is a regular file.
    std::string file = m_dir.path() + "plain";
    datakit::WriteFile(file, Bytes{1});
    // The global holds a bare pointer into the local string, so it is put back before that string
    // goes away and before the last save, which needs the real folder.
    char const* saved = g_nuveloAdsolutePath;
    g_nuveloAdsolutePath = file.c_str();
    EXPECT_EQ(CNuvelo::SaveUserInfo(true, "x", "y", 0), 0);
    EXPECT_EQ(CNuvelo::NotifyTrophy(1), 0);
    EXPECT_EQ(CNuvelo::BindTrophyAccount(1), 0);
    g_nuveloAdsolutePath = saved;

    // A save re-tightens the file to its owner.
    ASSERT_EQ(CNuvelo::SaveUserInfo(true, "keep", "me", 0), 1);
    EXPECT_EQ(Mode("profile.sav"), 0600);
}
