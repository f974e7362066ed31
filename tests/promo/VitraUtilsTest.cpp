/*
 * Checks the free helper functions of the catalogue: easing curves, clock, scanner, text
 * conversions and file reading. Several tests are tables of inputs and expected results, with
 * SCOPED_TRACE naming the row that fails. The file tests use the fixture because the helpers look
 * up plain names in the controller's data folder; the others run without a controller. Wide texts
 * from the conversion and loading functions are new arrays that the test deletes, whereas the
 * scanner works inside the caller's own text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/Clock.h"
#include "promo/util/NSScanner.h"
#include "promo/util/VitraUtils.h"
#include "tests/promo/VitraFixture.h"
#include "tools/datakit/formats/CatalogueWriters.h"

TEST(VitraEasing, CurvesAndTriangles) {
    // The easing arguments are time, duration, start value and end value; times outside the
    // duration give the nearer end. Halfway from 0 to 100, lineal gives 50 and parabolic 100 * (1
    // - 0.5 * 0.5) = 75. blendDif turns 30 into 10 but stops at 100 and -100.
    struct Case {
        char const* what;
        float got, want;
    } const cases[] = {
        {"lineal before", lineal(-5, 10, 0, 100), 0},
        {"lineal after", lineal(20, 10, 0, 100), 100},
        {"lineal middle", lineal(5, 10, 0, 100), 50},
        {"parabolic middle", parabolic(5, 10, 0, 100), 75},
        {"parabolic end", parabolic(10, 10, 0, 100), 100},
        {"parabolic before", parabolic(-3, 10, 20, 100), 20},
        {"blendDif high", blendDif(600, 0), 100},
        {"blendDif low", blendDif(-600, 0), -100},
        {"blendDif inside", blendDif(30, 0), 10},
        {"area made positive", Triangle_Area(0, 0, 0, 10, 10, 0), 50},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(c.want, c.got);
    }
    EXPECT_TRUE(pointInTriangle(0, 0, 0, 0, 1000, 0, 0, 1000));     // a corner
    EXPECT_TRUE(pointInTriangle(100, 100, 0, 0, 1000, 0, 0, 1000));  // inside
    EXPECT_FALSE(pointInTriangle(500, -1, 0, 0, 1000, 0, 0, 1000));  // 1 below the edge
}

TEST(VitraClock, FollowsTheSettableClock) {
    Clock::UseManual(12345);
    EXPECT_EQ(12345u, getCurrTimeMs());
    EXPECT_EQ(12u, getCurrTimeSc());
    // The expected value is worked out in float first, since the nearest float to 12.345 differs
    // from the double by more than this comparison allows.
    EXPECT_DOUBLE_EQ(static_cast<double>(12345.0f / 1000.0f), CFAbsoluteTimeGetCurrent());
    Clock::Advance(1000);
    EXPECT_EQ(13u, getCurrTimeSc());
    // The clock is shared by the whole process, so a manual one left in place would stand still
    // for later tests.
    Clock::UseReal();
}

TEST(VitraScanner, KeyColonValueSemicolon) {
    // Must be a writable array: the scanner puts a zero over the delimiter it finds.
    char text[] = "price:2;name:x;";
    NSScanner scanner(text);
    char* key = scanner.scanUpToCharactersFromSet(':', true);
    ASSERT_NE(nullptr, key);
    EXPECT_STREQ("price", key);
    EXPECT_EQ(5u, scanner.position());
    EXPECT_EQ(0, text[5]);
    // The scan stopped on the delimiter at 5; this call steps over one character, to 6.
    EXPECT_FALSE(scanner.scanString(nullptr, false));
    EXPECT_EQ(6u, scanner.position());
    EXPECT_STREQ("2", scanner.scanUpToCharactersFromSet(';', true));
    scanner.scanString(nullptr, false);
    // Nothing passed: no field, and nothing is cut.
    char empty[] = ":a";
    NSScanner none(empty);
    EXPECT_EQ(nullptr, none.scanUpToCharactersFromSet(':', true));
    EXPECT_EQ(':', empty[0]);
    char floats[] = "12.5;1.2.3";
    NSScanner numbers(floats);
    EXPECT_FLOAT_EQ(12.5f, numbers.scanFloat());
    numbers.scanString(nullptr, false);
    // A second point spoils the number "1.2.3": the result is 0 and the scan stops there.
    EXPECT_FLOAT_EQ(0.0f, numbers.scanFloat());
    EXPECT_EQ(8u, numbers.position());  // on the second '.'
    while (!numbers.isAtEnd()) numbers.scanString(nullptr, false);
    EXPECT_EQ(nullptr, numbers.scanUpToCharactersFromSet(';', true));
}

TEST(VitraWideTexts, ConversionsAndCopies) {
    // The low byte comes first, so 0x42, 0x30 become 0x3042. The single 'Z' is half a character
    // and is dropped, which leaves a length of 2.
    char const bytes[] = {'A', 0, 0x42, 0x30, 'Z'};
    wchar_t* text = bufferToACHAR(bytes, 5);
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(2, m_wcslen(text));
    EXPECT_EQ(L'A', text[0]);
    EXPECT_EQ(0x3042, static_cast<int>(text[1]));
    delete[] text;
    EXPECT_EQ(nullptr, bufferToACHAR(nullptr, 4));
    EXPECT_EQ(0, m_wcslen(nullptr));
    EXPECT_EQ(nullptr, initWithCString(""));

    // Just the first match is replaced, as "a-b-c" shows; an empty replacement removes the match,
    // and without a match the text stays as it was.
    struct Replace {
        char const *source, *find, *replacement, *want;
    } const replaces[] = {
        {"a-b-c", "-", "+", "a+b-c"},
        {"aab", "ab", "X", "aab"},  // the mismatching 'a' is not tried again
        {"xyz", "q", "Q", "xyz"},
        {"hello", "ll", "", "heo"},
    };
    for (Replace const& r : replaces) {
        SCOPED_TRACE(r.source);
        char* source = initWithCString(r.source);
        char* result = stringByReplacingOccurrencesOfString(source, r.find, r.replacement, true);
        EXPECT_STREQ(r.want, result);
        delete[] result;
    }

    // Refused are an empty name or domain, a name ending in a dot, a domain with no dot, two in a
    // row or one at its end, a bare space or semicolon, and an open quote. Inside quotes an
    // escaped space is allowed.
    struct Email {
        char const* address;
        int valid;
    } const emails[] = {
        {"player@example.com", 1},     {"first.last@mail.example.org", 1},
        {"\"odd\\ name\"@example.com", 1}, {"nodomain@", 0},
        {"@example.com", 0},           {"dot.@example.com", 0},
        {"a@localhost", 0},            {"a@b..c", 0},
        {"sp ace@example.com", 0},     {"semi;colon@example.com", 0},
        {"\"open@example.com", 0},     {"a@b.c.", 0},
    };
    for (Email const& e : emails) {
        SCOPED_TRACE(e.address);
        EXPECT_EQ(e.valid, spc_email_isvalid(e.address));
    }
}

class VitraFiles : public VitraTest {};

TEST_F(VitraFiles, NamesAndOpensInTheDataFolder) {
    char path[kVitraPathSize];
    GetFileName("dateI", false, path);
    EXPECT_EQ(PathOf("dateI"), path);
    EXPECT_FALSE(fileExists("dateI"));
    Write("dateI", {1, 2, 3});
    EXPECT_TRUE(fileExists("dateI"));
    std::string const longName(2000, 'x');
    GetFileName(longName.c_str(), false, path);
    EXPECT_STREQ("", path);  // never a cut path
    EXPECT_TRUE(MD5Matches("any", "digest"));
}

TEST_F(VitraFiles, BufferFromFileRefusesOversizedLengths) {
    Write("blob", {3, 0, 0, 0, 'a', 'b', 'c'});
    Write("huge", {0xFF, 0xFF, 0, 0, 'a'});
    char buffer[8] = {};
    int length = 0;
    FILE* file = openFile("blob");
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(3, bufferFromFile(file, buffer, &length, sizeof buffer));
    EXPECT_EQ(3, length);
    fclose(file);
    file = openFile("huge");
    ASSERT_NE(nullptr, file);
    // The file claims 0xFFFF = 65,535 bytes for a buffer of 8, so the read is refused instead of
    // overrunning it.
    EXPECT_EQ(-1, bufferFromFile(file, buffer, &length, sizeof buffer));
    fclose(file);
}

TEST_F(VitraFiles, Utf16TextFiles) {
    Write("mark_only.txt", {0xFF, 0xFE});
    Write("empty.txt", {});
    Write("plain.txt", {'h', 'i'});
    Write("ABCD_gametitle_DE.txt", datakit::Utf16TextFile("Fahrzeug \xC3\xBC"));
    Write("ABCD_gamedescription_JP.txt", datakit::Utf16TextFile("\xE6\x88\xA6\xE5\xA0\xB4"));
    datakit::Bytes big = datakit::Utf16TextFile("");
    // Two bytes more than the work buffer holds, so the file is refused, not cut.
    big.resize(cVitra::kWorkBufferSize + 2, 'a');
    Write("big.txt", big);

    wchar_t* empty = loadUnicodeFile(PathOf("mark_only.txt").c_str());
    // A byte order mark with nothing behind it is a valid empty text; a file without the mark
    // gives null.
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(0, m_wcslen(empty));
    delete[] empty;
    EXPECT_EQ(nullptr, loadUnicodeFile(PathOf("empty.txt").c_str()));
    EXPECT_EQ(nullptr, loadUnicodeFile(PathOf("plain.txt").c_str()));
    EXPECT_EQ(nullptr, loadUnicodeFile(PathOf("absent.txt").c_str()));
    EXPECT_EQ(nullptr, loadUnicodeFile(PathOf("big.txt").c_str()));

    wchar_t* title = loadDemoTitle("ABCD", "DE");
    ASSERT_NE(nullptr, title);
    EXPECT_EQ(std::wstring(L"Fahrzeug \u00FC"), std::wstring(title));
    delete[] title;
    wchar_t* description = loadDemoDescription("ABCD", "JP");
    ASSERT_NE(nullptr, description);
    EXPECT_EQ(std::wstring(L"\u6226\u5834"), std::wstring(description));
    delete[] description;
    // There is no falling back to the German title when the French file is missing.
    EXPECT_EQ(nullptr, loadDemoTitle("ABCD", "FR"));
}
