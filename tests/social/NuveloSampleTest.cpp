// The sample "nvl_str.pak" as the overlay loads it: every text in every language, the format
// texts with exactly their callers' conversions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "social/CNuvelo.h"
#include "social/gfx/NuveloResFile.h"
#include "social/gfx/StringManager.h"
#include "tests/support/GLFixture.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/formats/FormatTexts.h"

namespace {
class NuveloSample : public GLTest {};   // initialising the overlay makes GL objects
}

TEST_F(NuveloSample, StringPackHoldsEveryTextInEveryLanguage) {
    char const* data = getenv("CORVANE_TEST_DATA");
    // An unset or empty variable makes the test fail here instead of being skipped, so a run
    // without the sample data is noticed.
    ASSERT_TRUE(data != nullptr && data[0] != '\0');
    TempProgramDir dir;
    std::string pack = std::string(data) + "/nvl_str.pak";
    ASSERT_EQ(access(pack.c_str(), R_OK), 0) << pack;
    // The overlay opens the pack by its bare name, so a link under that name is placed in the
    // temporary program folder and the sample itself stays where it is.
    ASSERT_EQ(symlink(pack.c_str(), (dir.path() + "nvl_str.pak").c_str()), 0);

    nuvelo::CNuveloResFile file;
    ASSERT_TRUE(file.Open("nvl_str.pak"));
    EXPECT_EQ(file.GetMethod(), 1);  // zlib
    EXPECT_EQ(file.GetRecordCount(), 10);

    CNuvelo overlay(nullptr, nullptr, nullptr, 2, nullptr, true);
    overlay.Initialize();
    // Language -1 means the one given to the constructor, here 2. The literal is split before "ck"
    // because a hex escape takes every hex digit after it and would swallow the c.
    EXPECT_STREQ(nuvelo::GetString(0, -1), "Zur\xC3\xBC" "ck");
    EXPECT_STREQ(nuvelo::GetString(0, 0), "Back");
    for (int language = 0; language < 6; ++language) {
        for (int id = 0; id < 245; ++id) {
            // The lookup answers "?" for an id without a text, so both "?" and an empty string
            // count as a missing translation.
            std::string text = nuvelo::GetString(id, language);
            EXPECT_FALSE(text.empty() || text == "?") << "language " << language << ", id " << id;
        }
        for (datakit::NvlFormatText const& f : datakit::kNvlFormatTexts) {
            EXPECT_EQ(datakit::ConversionsOf(nuvelo::GetString(f.id, language)), f.conversions)
                << "language " << language << ", id " << f.id;
        }
    }
    EXPECT_STREQ(nuvelo::GetString(52, 3), "\xC3\x89tats-Unis");   // countries from 52 in table order
    EXPECT_STREQ(nuvelo::GetString(134, 5), "Venezuela");
}
