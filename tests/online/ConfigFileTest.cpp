// The configuration file reader shares one reading of a file among its readers while the
// file stays as it was, and reads it again once it changed or went away.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <string>

#include "Online/SkarnConfigFile.h"
#include "tests/support/TempDir.h"

namespace {

std::map<std::string, std::string> Read(std::string const& path, bool& found) {
    std::map<std::string, std::string> pairs;
    found = SkarnReadConfigFile(
        path.c_str(),
        [](void* context, const char* key, const char* value) {
            (*static_cast<std::map<std::string, std::string>*>(context))[key] = value;
        },
        &pairs);
    return pairs;
}

// `age`: seconds ago the file was last written, as its times say (0: now).
void Write(std::string const& path, std::string const& text, int age) {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    if (age > 0) {
        // Written a while ago: a file a reading may be kept for.
        struct timespec const times[2] = {{time(nullptr) - age, 0}, {time(nullptr) - age, 0}};
        ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0));
    }
}

}  // namespace

TEST(ConfigFile, ASharedReadingFollowsTheFileAsItChangesAndGoes) {
    TempProgramDir dir;
    std::string const path = dir.path() + "oconf.bar";
    bool found = false;
    struct Step {
        const char* what;
        const char* text;   // null: the file as it is, or removed when no value is expected
        int age;
        const char* kwi;    // expected value, null: no file
    } const steps[] = {
        {"first reading", "Kwi:11\n", 60, "11"},
        {"the same file again", nullptr, 0, "11"},
        {"rewritten longer", "Kwi:222\n", 60, "222"},
        {"rewritten, same size, other old times", "Kwi:333\n", 30, "333"},
        {"rewritten just now", "Kwi:444\n", 0, "444"},
        {"rewritten just now again", "Kwi:555\n", 0, "555"},
        {"removed", nullptr, 0, nullptr},
    };
    for (Step const& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.text != nullptr) {
            Write(path, s.text, s.age);
        } else if (s.kwi == nullptr) {
            remove(path.c_str());
        }
        for (int reader = 0; reader < 3; ++reader) {
            std::map<std::string, std::string> const pairs = Read(path, found);
            EXPECT_EQ(found, s.kwi != nullptr);
            if (s.kwi != nullptr) {
                EXPECT_EQ(pairs.count("Kwi") != 0 ? pairs.at("Kwi") : std::string(), s.kwi);
            }
        }
    }
}
