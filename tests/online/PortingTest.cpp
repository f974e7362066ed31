// The porting layer's wrappers, reply-field helpers, debug printer, UTF-8 converters and
// request blobs.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Online/Porting.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/formats/OnlineConfig.h"

namespace {
// Packs its arguments into the va_list that SKN_DEBUG_FORMAT takes, so that a test can check a
// format in one expression.
std::string Format(const char* format, ...) {
    char out[256];
    va_list args;
    va_start(args, format);
    SKN_DEBUG_FORMAT(out, sizeof(out), format, args);
    va_end(args);
    return out;
}
}

// Both parsers return the field's offset in the text: "d" has index 3 and starts at 5. An empty
// field (index 2) and one past the end (index 9) both give -1 and an empty string.
TEST(Porting, ParseDataFields) {
    struct Case {
        int index;
        int result;
        const char* field;
    } cases[] = {{0, 0, "a"}, {1, 2, "b"}, {2, -1, ""}, {3, 5, "d"}, {9, -1, ""}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.index);
        char out[8];
        // The old text shows that a missing field clears the output instead of leaving it as it
        // was.
        memcpy(out, "junk", 5);
        EXPECT_EQ(SKN_API_PARSE_DATA("a|b||d", out, sizeof(out), c.index, '|'), c.result);
        EXPECT_STREQ(out, c.field);
        // The copy is a new array that the caller deletes; even with a result of -1 it is an empty
        // string, not null.
        char* copy = nullptr;
        EXPECT_EQ(SKN_API_PARSE_DATA_NEW("a|b||d", &copy, c.index, '|'), c.result);
        EXPECT_STREQ(copy, c.field);
        delete[] copy;
    }
    // A field longer than the output is cut, never overrun.
    char small[4];
    EXPECT_EQ(SKN_API_PARSE_DATA("x|abcdefgh", small, sizeof(small), 1, '|'), 2);
    EXPECT_STREQ(small, "abc");
    // For a missing field getValue returns 0, not -1, and clears the "abc" left by the call
    // before.
    EXPECT_EQ(getValue("a|b", small, sizeof(small), 5, '|'), 0);
    EXPECT_STREQ(small, "");
}

TEST(Porting, StringWrappers) {
    const char* text = "a|b|c";
    // The count says how many separators to pass: after two comes "c", a third does not exist and
    // gives null, and zero gives the text itself.
    EXPECT_STREQ(SKN_API_STRCHRFIND(text, '|', 2), "c");
    EXPECT_EQ(SKN_API_STRCHRFIND(text, '|', 3), nullptr);
    EXPECT_EQ(SKN_API_STRCHRFIND(text, '|', 0), text);
    // Here the last argument picks the first separator (1) or the last one (0), and the result
    // starts at the separator.
    EXPECT_STREQ(SKN_API_STRCHR(text, '|', 1), "|b|c");
    EXPECT_STREQ(SKN_API_STRCHR(text, '|', 0), "|c");

    char trimmed[] = "  a b  ";
    // Only leading blanks are trimmed; the trailing ones stay.
    EXPECT_STREQ(SKN_API_STRTRIM(trimmed), "a b  ");

    char lower[16];
    SKN_API_TOLOWER("Content-LENGTH", lower);
    EXPECT_STREQ(lower, "content-length");
    EXPECT_EQ(SKN_API_STRCASECMP("HoSt", "host"), 0);

    char* copy = SKN_API_STRNEW("skarn");
    EXPECT_STREQ(copy, "skarn");
    SKN_API_FREE(copy);
    EXPECT_EQ(SKN_API_STRNEW(nullptr), nullptr);
}

TEST(Porting, NumbersAndAddresses) {
    char buffer[34];
    // A negative number is written as a sign and its magnitude in any base, not as two's
    // complement.
    EXPECT_STREQ(SKN_API_ITOA(-255, buffer, 16), "-FF");
    EXPECT_STREQ(SKN_API_ITOA(0, buffer, 10), "0");
    // The lowest int has no positive counterpart, so plain negation inside the conversion would
    // overflow.
    EXPECT_STREQ(SKN_API_ITOA(-2147483647 - 1, buffer, 10), "-2147483648");
    EXPECT_STREQ(SKN_API_ITOA(35, buffer, 36), "Z");

    uint32_t ip = SKN_API_IP_STR2INT("1.2.3.4");
    EXPECT_EQ(ip & 0xFF, 1u);
    EXPECT_EQ((ip >> 8) & 0xFF, 2u);
    EXPECT_EQ((ip >> 16) & 0xFF, 3u);
    EXPECT_EQ(ip >> 24, 4u);
    char dotted[16];
    EXPECT_STREQ(SKN_API_IP_INT2STR(ip, dotted), "1.2.3.4");
    // 257 & 0xFF is 1, the second part adds 1 << 8, and the parts not given stay 0.
    EXPECT_EQ(SKN_API_IP_STR2INT("257.1"), 0x0101u);   // each part masked to 8 bits
}

TEST(Porting, FileTableReusesLowestSlot) {
    int handles[SKN_FILE_SLOTS];
    // Handles count from 1, because 0 is the result of a failed open, as the full table shows
    // next.
    for (int i = 0; i < SKN_FILE_SLOTS; ++i) {
        handles[i] = SKN_API_FILE_OPEN("/dev/null", "rb");
        ASSERT_EQ(handles[i], i + 1);
    }
    EXPECT_EQ(SKN_API_FILE_OPEN("/dev/null", "rb"), 0);
    EXPECT_EQ(SKN_API_FILE_CLOSE(3), 0);
    // Slot 3 is the only free one, so the new file gets the same number and the closing loop below
    // covers it too.
    EXPECT_EQ(SKN_API_FILE_OPEN("/dev/null", "rb"), 3);
    for (int handle : handles) SKN_API_FILE_CLOSE(handle);
    // Every slot is free again by now, so this 0 comes from the path and not from a full table.
    EXPECT_EQ(SKN_API_FILE_OPEN("/nonexistent/dir/file", "rb"), 0);
    EXPECT_EQ(SKN_API_FILE_CLOSE(0), EOF);
    EXPECT_EQ(SKN_API_FILE_READ(handles, 1, 1, 9), 0);   // outside 1..8
}

// Two threads opening, reading and closing at once (the catalogue's info ping beside the
// game thread): each gets a slot of its own and reads its own file. The thread sanitizer
// build reports the table's use without its lock.
TEST(Porting, FileTableServesTwoThreads) {
    TempProgramDir dir;
    std::string const paths[2] = {dir.path() + "a", dir.path() + "b"};
    for (int i = 0; i < 2; ++i) {
        FILE* f = fopen(paths[i].c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fputc('A' + i, f);
        fclose(f);
    }
    // Each thread counts in its own element, and both are read only after the join, so the
    // counters need no lock.
    int wrong[2] = {0, 0};
    auto work = [&](int which) {
        for (int n = 0; n < 200; ++n) {
            int handle = SKN_API_FILE_OPEN(paths[which].c_str(), "rb");
            char c = 0;
            if (handle == 0 || SKN_API_FILE_READ(&c, 1, 1, handle) != 1 || c != 'A' + which) ++wrong[which];
            // Without this close, the 200 rounds would use up the table's slots.
            SKN_API_FILE_CLOSE(handle);
        }
    };
    std::thread other(work, 1);
    work(0);
    other.join();
    EXPECT_EQ(wrong[0], 0);
    EXPECT_EQ(wrong[1], 0);
}

TEST(Porting, DebugOutKnowsOnlyDecimalAndText) {
    // A doubled percent sign prints no percent sign at all, and a null text prints as nothing.
    EXPECT_EQ(Format("%d%%x %s", 7, static_cast<const char*>(nullptr)), "7x ");
    EXPECT_EQ(Format("[%s] %d/%d", "Skarn", -12, 40), "[Skarn] -12/40");
    EXPECT_EQ(Format("%5d%f", 3), "5df");   // no width, no other conversion: the % is dropped
    // Output is cut at the buffer, never overrun.
    char out[8];
    auto cut = [&](const char* format, ...) {
        va_list args;
        va_start(args, format);
        int n = SKN_DEBUG_FORMAT(out, sizeof(out), format, args);
        va_end(args);
        return n;
    };
    // The result is the number of characters written, 7 with the terminator in the eighth byte,
    // not the 10 that vsnprintf would return.
    EXPECT_EQ(cut("%s", "0123456789"), 7);
    EXPECT_STREQ(out, "0123456");
}

TEST(Porting, Utf8Conversions) {
    SKN_WCHAR units[8];
    // The payload bits join as (0x03 << 6) | 0x29 = 0xE9. The count returned leaves out the
    // terminating 0, which is written after the last unit.
    EXPECT_EQ(ConvertUTF8ToUnicode(units, "\xC3\xA9", 2), 1);
    EXPECT_EQ(units[0], 0x00E9);
    EXPECT_EQ(units[1], 0);
    EXPECT_EQ(ConvertUTF8ToUnicode(units, "\xE2\x82\xAC", 3), 1);
    EXPECT_EQ(units[0], 0x20AC);
    // A stray continuation byte is not dropped: it becomes one unit whose high byte is 0xFF.
    EXPECT_EQ(ConvertUTF8ToUnicode(units, "\x80", 1), 1);
    EXPECT_EQ(units[0] & 0xFF00, 0xFF00);
    // A sequence cut by the count reads nothing past it.
    EXPECT_EQ(ConvertUTF8ToUnicode(units, "\xE2\x82", 2), 1);

    char bytes[16];
    SKN_WCHAR euro = 0x20AC;
    EXPECT_EQ(ConvertUnicodeToUTF8(bytes, &euro, 1), 3);
    EXPECT_STREQ(bytes, "\xE2\x82\xAC");

    SKN_WCHAR* wide = nullptr;
    // The Translate functions allocate their output for the caller to delete. Counts are in the
    // units of the output: 3 bytes make 2 units, and back.
    EXPECT_EQ(TranslateUtf82Unicode(&wide, "a\xC3\xA9", 3, 1), 2);
    char* narrow = nullptr;
    EXPECT_EQ(TranslateUnicode2Utf8(&narrow, wide, 2, 1), 3);
    EXPECT_STREQ(narrow, "a\xC3\xA9");
    // With no output buffer it returns the size needed, terminator included: 1 + 2 + 1. It takes
    // no length, so the input must be terminated.
    EXPECT_EQ(ConvertUnicodeToUTF8_Old(nullptr, wide), 4);
    delete[] wide;
    delete[] narrow;

    SKN_WCHAR old[8] = {};
    EXPECT_EQ(UTF8ToUnicode_Old(old, "x\xC3\xA9\xE2\x82\xAC"), 3);
    EXPECT_EQ(old[0], 'x');
    EXPECT_EQ(old[1], 0x00E9);
    EXPECT_EQ(old[2], 0x20AC);
    // A lead byte whose continuation is cut by the terminator stops there.
    SKN_WCHAR cut[4] = {};
    EXPECT_EQ(UTF8ToUnicode_Old(cut, "\xE2"), 1);
}

TEST(Porting, DataLogsStayOffUnlessEnabled) {
    // A log left by an earlier run would make the check below fail.
    remove("log_send.txt");
    SKN_DEBUG_OPEN_SENDDATA_LOG();
    EXPECT_EQ(SKN_DEBUG_SAVE_SENDDATA_LOG("abc", 3), 0);
    SKN_DEBUG_CLOSE_SENDDATA_LOG();
    FILE* f = fopen("log_send.txt", "rb");
    EXPECT_EQ(f, nullptr);
    if (f) fclose(f);
}

// ---- request blobs

TEST(Blob, LengthsAndRoundTrip) {
    // A non-empty input of n bytes gives 8n / 6 + 1 characters, rounded down before the 1 is
    // added. So 3 bytes give 5, although their 24 bits would fit in 4; decoding still returns 3.
    struct Case {
        int bytes;
        size_t chars;
    } cases[] = {{0, 0}, {1, 2}, {2, 3}, {3, 5}, {4, 6}, {5, 7}, {6, 9}};
    const uint8_t input[] = {0xFF, 0x00, 0x7E, 0x81, 0x40, 0x3C};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.bytes);
        char* blob = SSEncDec_ByteArray2Blob(input, c.bytes);
        EXPECT_EQ(strlen(blob), c.chars);
        uint8_t* back = nullptr;
        EXPECT_EQ(SSEncDec_Blob2ByteArray(&back, blob), c.bytes);
        EXPECT_EQ(memcmp(back, input, static_cast<size_t>(c.bytes)), 0);
        delete[] back;
        delete[] blob;
    }
    uint8_t all[256];
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
    char* blob = SSEncDec_ByteArray2Blob(all, 256);
    // The blob may hold only letters, digits, '-' and '_'. The cast is needed because isalnum is
    // undefined for negative values.
    for (const char* p = blob; *p; ++p) {
        ASSERT_TRUE(isalnum(static_cast<unsigned char>(*p)) || *p == '-' || *p == '_') << *p;
    }
    uint8_t* back = nullptr;
    ASSERT_EQ(SSEncDec_Blob2ByteArray(&back, blob), 256);
    EXPECT_EQ(memcmp(back, all, 256), 0);
    delete[] back;
    delete[] blob;
}

// Worked through: the low six bits of 'f' (0x66) are 38, 'm'; its top two bits (1) and the low
// four of '|' (12 << 2) make 49, 'x'. A round trip alone would not notice a changed alphabet or
// bit order.
TEST(Blob, FixedVectorPinsTheAlphabet) {
    // "f|1|" = 66 124 49 124: bits least significant first, six at a time.
    EXPECT_EQ(datakit::RequestBlob("f|1|"), "mxXM8B");
    EXPECT_EQ(datakit::RequestBlob("\x3F"), "_A");   // one byte, top two bits clear: value 0 second
    for (int v = 0; v < 64; ++v) {
        EXPECT_EQ(SSEncDec_GetKeyFromChar(SSEncDec_GetCharFromKeyByIndex(v)), v);
    }
    EXPECT_EQ(SSEncDec_GetCharFromKeyByIndex(0), 'A');
    EXPECT_EQ(SSEncDec_GetCharFromKeyByIndex(26), 'a');
    EXPECT_EQ(SSEncDec_GetCharFromKeyByIndex(52), '0');
    EXPECT_EQ(SSEncDec_GetCharFromKeyByIndex(62), '-');
    EXPECT_EQ(SSEncDec_GetCharFromKeyByIndex(63), '_');
    // A character outside the alphabet decodes as 0, just like 'A', so the result cannot reveal a
    // bad blob.
    EXPECT_EQ(SSEncDec_GetKeyFromChar('*'), 0);
    char* text = SSEncDec_Blob2String("mxXM8B");
    EXPECT_STREQ(text, "f|1|");
    delete[] text;
}
