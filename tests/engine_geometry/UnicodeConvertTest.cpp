#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "engine/UnicodeConvert.h"

namespace {

// The input in a heap block of exactly its length plus the terminator, so a read past
// the terminator is caught by the address sanitizer.
std::vector<char> Exact(char const* s) { return std::vector<char>(s, s + std::strlen(s) + 1); }

std::vector<unsigned short> ToUnicode(char const* s, int outUnits) {
    std::vector<char> in = Exact(s);
    std::vector<unsigned short> out(outUnits);
    _ConvertUTF8ToUnicode(out.data(), in.data(), outUnits);
    return out;
}

std::vector<unsigned char> ToUTF8(std::vector<unsigned short> in, int outBytes) {
    in.push_back(0);
    std::vector<char> out(outBytes);
    _ConvertUnicodeToUTF8(out.data(), in.data(), outBytes);
    return std::vector<unsigned char>(out.begin(), out.end());
}

}

TEST(UnicodeConvert, Utf8ToUnicode) {
    struct Case {
        char const* in;
        int outUnits;
        std::vector<unsigned short> want;
    } cases[] = {
        {"abc", 4, {'a', 'b', 'c', 0}},
        {"\xC3\xA9", 2, {0xE9, 0}},
        {"\xE2\x82\xAC", 2, {0x20AC, 0}},
        {"\xF2\x82\xAC", 2, {0x20AC, 0}},         // any lead byte from 0xE0 starts three bytes
        {"\x80", 2, {0, 0}},                        // a stray continuation byte is a 0 unit
        {"a\x80z", 4, {'a', 0, 'z', 0}},
        // Sequences cut by the terminator: nothing read past it, the sequence dropped.
        {"a\xC3", 3, {'a', 0, 0}},
        {"a\xE2\x82", 3, {'a', 0, 0}},
        {"a\xE2", 3, {'a', 0, 0}},
        // A full output keeps its terminator; a character that does not fit is left out.
        {"abc", 3, {'a', 'b', 0}},
        {"\xE2\x82\xAC" "b", 2, {0x20AC, 0}},
        {"abc", 1, {0}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.in << "\" into " << c.outUnits);
        EXPECT_EQ(c.want, ToUnicode(c.in, c.outUnits));
    }
}

TEST(UnicodeConvert, UnicodeToUtf8) {
    typedef std::vector<unsigned char> B;
    struct Case {
        std::vector<unsigned short> in;
        int outBytes;
        B want;
    } cases[] = {
        {{'A'}, 2, {'A', 0}},
        {{0xE9}, 3, {0xC3, 0xA9, 0}},
        {{0x20AC}, 4, {0xE2, 0x82, 0xAC, 0}},
        {{0xD800}, 4, {0xED, 0xA0, 0x80, 0}},  // a surrogate is encoded on its own
        {{'A', 0x20AC}, 5, {'A', 0xE2, 0x82, 0xAC, 0}},  // exactly full
        {{'A', 0x20AC}, 4, {'A', 0, 0, 0}},              // the euro sign does not fit whole
        {{'A', 0xE9}, 3, {'A', 0, 0}},
        {{'A'}, 1, {0}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << c.in.back() << " into " << c.outBytes);
        EXPECT_EQ(c.want, ToUTF8(c.in, c.outBytes));
    }
}

TEST(UnicodeConvert, RoundTripAndSizeZero) {
    unsigned short units[] = {'x', 0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0};
    char bytes[32];
    unsigned short back[8];
    _ConvertUnicodeToUTF8(bytes, units);  // the array forms pass the array's size
    _ConvertUTF8ToUnicode(back, bytes);
    EXPECT_EQ(0, std::memcmp(units, back, sizeof(units)));

    char untouched = 'q';
    unsigned short untouchedUnit = 7;
    _ConvertUnicodeToUTF8(&untouched, units, 0);
    _ConvertUTF8ToUnicode(&untouchedUnit, "abc", 0);
    EXPECT_EQ('q', untouched);
    EXPECT_EQ(7, untouchedUnit);
}
