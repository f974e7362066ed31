/*
 * Checks how the program's directory is taken from its own path and how file paths are built under
 * it. SetProgramDirectory fills globals that outlive a test, so a test that depends on the
 * directory sets it first. A path that is too long must leave the earlier directory in place, and
 * a file path that does not fit must come back as an empty string.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ProgramEntry.h"
#include "tests/support/LogCapture.h"

namespace {
TEST(ProgramEntryTest, TheProgramDirectoryIsCutAfterTheLastSeparator) {
    struct Case {
        char const* path;
        char const* dir;
    } const cases[] = {{"/media/apps/game/run", "/media/apps/game/"},
                       {"corvane", "corvane"},
                       {"C:/games\\corvane.exe", "C:/games\\"},
                       {"dir\\sub/x\\run", "dir\\sub/x\\"},
                       {"/", "/"},
                       {"", ""}};
    for (Case const& c : cases) {
        ASSERT_TRUE(SetProgramDirectory(c.path)) << c.path;
        EXPECT_STREQ(g_appPath, c.dir) << c.path;
        EXPECT_STREQ(g_saveDirPath, c.dir);
        EXPECT_EQ(g_nuveloAdsolutePath, g_appPath);
    }
}

TEST(ProgramEntryTest, AnOverlongProgramPathIsRefusedAndNothingChanges) {
    ASSERT_TRUE(SetProgramDirectory("/keep/this/run"));
    std::string longest(255, 'a');
    EXPECT_TRUE(SetProgramDirectory(longest.c_str()));
    std::string tooLong(256, 'a');
    // The 255-character path was accepted and, having no separator, became the directory whole, so
    // a known one is put back before the refusal.
    ASSERT_TRUE(SetProgramDirectory("/keep/this/run"));
    EXPECT_FALSE(SetProgramDirectory(tooLong.c_str()));
    EXPECT_STREQ(g_appPath, "/keep/this/");

    std::string arg = "/" + std::string(400, 'p') + "/corvane";
    char* argv[] = {&arg[0], nullptr};
    LogCapture log(LogCapture::kStderr);
    EXPECT_EQ(CorvaneMain(1, argv), 1);
    std::string err = log.Text();
    EXPECT_NE(err.find("Program path is longer than 255"), std::string::npos) << err;
}

TEST(ProgramEntryTest, SaveAndConfigPathsRespectTheDestinationSize) {
    ASSERT_TRUE(SetProgramDirectory("/games/corvane/run"));
    char path[32];
    EXPECT_TRUE(GetSaveFilePath(path, sizeof(path), "Orvek2.data"));
    EXPECT_STREQ(path, "/games/corvane/Orvek2.data");
    // 15 characters of directory, 16 of name and the terminator fill the 32 bytes exactly.
    EXPECT_TRUE(GetConfigFilePath(path, sizeof(path), "serverConfig.sav"));
    EXPECT_STREQ(path, "/games/corvane/serverConfig.sav");
    // Room for the 15-character directory and a terminator, but for none of the name.
    char small[16];
    memset(small, 'X', sizeof(small));
    EXPECT_FALSE(GetSaveFilePath(small, sizeof(small), "Orvek2_bak.data"));
    EXPECT_STREQ(small, "");
}
}
