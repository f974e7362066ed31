// Trophy list texts as the web service sends them, read into records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "social/screens/NuveloTrophyInfo.h"

namespace {
struct List {
    TrophyInfo* records = nullptr;
    int count = -1;
    explicit List(std::string const& text) { records = processTrophyList(text.data(), static_cast<int>(text.size()), count); }
    ~List() { delete[] records; }
};
}  // namespace

TEST(TrophyRecords, ReadsEachRecordsFiveFields) {
    List one("5^Gold^Win^30^x");
    ASSERT_EQ(one.count, 1);
    ASSERT_NE(one.records, nullptr);
    EXPECT_EQ(one.records[0].id, 5);
    EXPECT_STREQ(one.records[0].name, "Gold");
    EXPECT_STREQ(one.records[0].desc, "Win");
    EXPECT_EQ(one.records[0].score, 30);
    EXPECT_STREQ(one.records[0].extra, "x");
    EXPECT_EQ(one.records[0].icon, nullptr);

    // Missing fields read as empty or 0; a trailing '|' gives an empty last record.
    List three("7^Silver|8^Bronze^Hold^^y|");
    ASSERT_EQ(three.count, 3);
    EXPECT_EQ(three.records[0].id, 7);
    EXPECT_STREQ(three.records[0].desc, "");
    EXPECT_EQ(three.records[0].score, 0);
    EXPECT_STREQ(three.records[0].extra, "");
    EXPECT_EQ(three.records[1].id, 8);
    EXPECT_STREQ(three.records[1].desc, "Hold");
    EXPECT_STREQ(three.records[1].extra, "y");
    EXPECT_EQ(three.records[2].id, 0);
    EXPECT_STREQ(three.records[2].name, "");
    EXPECT_STREQ(three.records[2].desc, "");
}

TEST(TrophyRecords, EmptyOrOversizedInputStaysBounded) {
    int count = 9;
    EXPECT_EQ(processTrophyList(nullptr, 10, count), nullptr);
    EXPECT_EQ(count, 0);
    count = 9;
    EXPECT_EQ(processTrophyList("", 0, count), nullptr);
    EXPECT_EQ(count, 0);

    // Only the given length is read: the '|' beyond it makes no record.
    char const text[] = "1^A|2^B";
    List cut(std::string(text, 3));
    EXPECT_EQ(cut.count, 1);
    EXPECT_STREQ(cut.records[0].name, "A");

    // A field longer than its buffer is cut to 127 characters, a record to 255.
    std::string longName(300, 'n');
    List big("3^" + longName + "^d|4^z");
    ASSERT_EQ(big.count, 2);
    EXPECT_EQ(strlen(big.records[0].name), 127u);
    EXPECT_STREQ(big.records[0].desc, "");   // beyond the record's 255 characters
    EXPECT_EQ(big.records[1].id, 4);

    // A NUL inside the length ends the text: the records after it are empty.
    List nul(std::string("6^N\0|7^M", 8));
    ASSERT_EQ(nul.count, 2);
    EXPECT_EQ(nul.records[0].id, 6);
    EXPECT_EQ(nul.records[1].id, 0);
}

TEST(TrophyRecords, HasTheTrophyLooksOnlyAtTheFirstCount) {
    List list("1^a|2^b|3^c");
    EXPECT_EQ(HasTheTrophy(list.records, 3, 3), 1);
    EXPECT_EQ(HasTheTrophy(list.records, 2, 3), 0);
    EXPECT_EQ(HasTheTrophy(list.records, 3, 4), 0);
    EXPECT_EQ(HasTheTrophy(nullptr, 3, 1), 0);
}
