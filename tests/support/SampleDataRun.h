#pragma once
// Runs of the real program on the sample data set, seen from a program directory of its
// own (a fresh save each test, none left in the build folder), the platform language and
// the menu table as they were before the test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/Main.h"
#include "tests/support/TempDir.h"

class SampleDataRun : public ::testing::Test {
protected:
    void SetUp() override {
        char const* data = getenv("CORVANE_TEST_DATA");
        ASSERT_TRUE(data != nullptr && data[0] != '\0');
        namespace fs = std::filesystem;
        for (fs::directory_entry const& entry : fs::directory_iterator(data)) {
            std::string name = entry.path().filename().string();
            std::string const ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".bin" || ext == ".pak" || name == "oconf.bar")) {
                ASSERT_EQ(0, symlink(entry.path().c_str(), (m_dir.path() + name).c_str())) << name;
            }
        }
        m_hadLang = getenv("LANG") != nullptr;
        if (m_hadLang) m_savedLang = getenv("LANG");
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        Main::ResetMenuItems();
    }
    void TearDown() override {
        if (m_hadLang) {
            setenv("LANG", m_savedLang.c_str(), 1);
        } else {
            unsetenv("LANG");
        }
        Main::ResetMenuItems();
    }

    TempProgramDir m_dir;
    std::string m_savedLang;
    bool m_hadLang = false;
};
