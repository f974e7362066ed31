// The texts a match shows (control points, kill and death lines, players coming and going,
// dog tags, promotions) are in all seven language tables of the sample data, each with the
// one placeholder the match fills: %d a number, %S a player's name.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tools/datakit/formats/TextTable.h"

TEST(MatchTexts, EveryLanguageHasEachTextWithItsPlaceholder) {
    const std::string dir = std::string(CORVANE_LEVEL_SCRIPTS_DIR) + "/../../../tools/datakit/sample/texts/";
    struct Case {
        int id;
        const char* placeholder;  // "" none
    } const cases[] = {{120, "%d"}, {121, "%d"}, {122, "%d"}, {123, "%d"}, {124, "%d"}, {126, "%S"}, {127, "%S"},
                       {128, ""},   {129, ""},   {131, "%S"}, {132, "%S"}, {134, ""},   {135, "%d"}, {137, ""},
                       {138, ""},   {139, ""},   {140, ""},   {141, ""}};
    for (int language = 0; language < 7; ++language) {
        std::map<int, std::string> table;
        std::string error;
        ASSERT_TRUE(datakit::ReadTextTable(dir + datakit::kTextTableTags[language] + ".txt", table, error)) << error;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(datakit::kTextTableTags[language]) + " text " + std::to_string(c.id));
            const auto found = table.find(c.id);
            ASSERT_NE(table.end(), found);
            const std::string& text = found->second;
            const size_t percent = text.find('%');
            if (c.placeholder[0] == '\0') {
                EXPECT_EQ(std::string::npos, percent) << text;
            } else {
                EXPECT_EQ(c.placeholder, text.substr(percent == std::string::npos ? text.size() : percent, 2)) << text;
                EXPECT_EQ(std::string::npos, text.find('%', percent + 1)) << "one placeholder: " << text;
            }
        }
    }
}
