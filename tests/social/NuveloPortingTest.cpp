// Where the overlay's porting layer differs from the SDK's, and the blob both share.
#include <gtest/gtest.h>

#include <string>

#include "Online/SkarnBlobAlphabet.h"
#include "social/Online/NuveloPorting.h"

namespace {
// The sink is a plain function pointer with no context argument, so the captured text has to live
// at file scope.
std::string s_printed;
void Capture(char const* line) {
    // Appends, so a line delivered in several pieces is still whole; each check must clear the
    // string first.
    s_printed += line;
}
}

TEST(NuveloPorting, OwnStringHelpers) {
    // A count of 2 compares only "AB" with "ab"; -1 compares whole strings, where 'c' sorts before
    // 'd'.
    EXPECT_EQ(nuvelo::SKN_API_STRICMP("ABC", "abd", 2), 0);
    EXPECT_LT(nuvelo::SKN_API_STRICMP("ABC", "abd", -1), 0);
    EXPECT_EQ(nuvelo::SKN_API_STRICMP("ABC", "abc", -1), 0);
    EXPECT_EQ(nuvelo::SKN_API_STRICMP(nullptr, "a", 1), -1);
    // Null on either side gives -1, so swapping the arguments does not swap the sign.
    EXPECT_EQ(nuvelo::SKN_API_STRICMP("a", nullptr, -1), -1);
    char text[] = "abcdef";
    EXPECT_STREQ(nuvelo::SKN_API_STRNSET(text, '*', 2), "**cdef");
    EXPECT_STREQ(nuvelo::SKN_API_STRNSET(text, '-', 0), "**cdef");
    EXPECT_STREQ(nuvelo::SKN_API_STRSET(text, 'x'), "xxxxxx");
    EXPECT_EQ(nuvelo::SKN_API_ATOI(nullptr), 0);
}

TEST(NuveloPorting, DebugLineThroughTheSdkPrinter) {
    SKN_DEBUG_SET_SINK(&Capture);
    s_printed.clear();
    nuvelo::SKN_DEBUG_OUT("a%dz%sq%x", 5, static_cast<char const*>(nullptr));
    // The null string prints as nothing, and %x, which has no argument here, prints its bare
    // letter.
    EXPECT_EQ(s_printed, "a5zqx");
    s_printed.clear();
    std::string lng(3000, 'w');
    nuvelo::SKN_DEBUG_OUT("%s!", lng.c_str());
    EXPECT_EQ(s_printed.size(), 1023u);  // one line buffer of 1024 bytes
    // Detaches the sink so that later tests do not print into s_printed.
    SKN_DEBUG_SET_SINK(nullptr);
}

TEST(NuveloPorting, BlobLengthsAndRoundTrip) {
    unsigned char bytes[256];
    for (int i = 0; i < 256; ++i) bytes[i] = static_cast<unsigned char>(255 - i);
    // Lengths for 0 to 4 bytes. The overlay rounds n * 8 / 6 up, so 3 bytes make 4 characters; the
    // SDK writes one more when the bits divide evenly, giving 5.
    int const overlay[] = {0, 2, 3, 4, 6};
    int const sdk[] = {0, 2, 3, 5, 6};
    for (int n = 0; n <= 4; ++n) {
        SCOPED_TRACE(n);
        char* ours = nuvelo::SSEncDec_ByteArray2Blob(bytes, n);
        char* theirs = ::SSEncDec_ByteArray2Blob(bytes, n);
        EXPECT_EQ(strlen(ours), static_cast<size_t>(overlay[n]));
        EXPECT_EQ(strlen(theirs), static_cast<size_t>(sdk[n]));
        EXPECT_EQ(std::string(theirs).substr(0, strlen(ours)), ours);   // one packer
        // Each decoder allocates its result, and the caller frees it with delete[].
        unsigned char* a = nullptr;
        uint8_t* b = nullptr;
        EXPECT_EQ(nuvelo::SSEncDec_Blob2ByteArray(&a, ours), n + 1);    // with the zero byte
        EXPECT_EQ(::SSEncDec_Blob2ByteArray(&b, theirs), n);
        EXPECT_EQ(memcmp(a, bytes, static_cast<size_t>(n)), 0);
        EXPECT_EQ(memcmp(b, bytes, static_cast<size_t>(n)), 0);
        EXPECT_EQ(a[n], 0);
        delete[] ours;
        delete[] theirs;
        delete[] a;
        delete[] b;
    }
    char* all = nuvelo::SSEncDec_ByteArray2Blob(bytes, 256);
    unsigned char* back = nullptr;
    // The 256 bytes cover each byte value once, and the count includes the added zero byte.
    EXPECT_EQ(nuvelo::SSEncDec_Blob2ByteArray(&back, all), 257);
    EXPECT_EQ(memcmp(back, bytes, 256), 0);
    delete[] all;
    delete[] back;
    char* text = nuvelo::SSEncDec_String2Blob("hi!");
    char* plain = nuvelo::SSEncDec_Blob2String(text);
    EXPECT_STREQ(plain, "hi!");
    delete[] text;
    delete[] plain;
}

TEST(NuveloPorting, OneVectorPinsTheAlphabet) {
    // The 6-bit values 0, 1, 2 ... 15, least significant bit first.
    unsigned char bytes[] = {0x40, 0x20, 0x0C, 0x44, 0x61, 0x1C, 0x48, 0xA2, 0x2C, 0x4C, 0xE3, 0x3C};
    // The first three bytes, low byte first, form 0x0C2040, which splits from the low end into 0,
    // 1, 2, 3, hence "ABCD".
    char* blob = nuvelo::SSEncDec_ByteArray2Blob(bytes, sizeof(bytes));
    EXPECT_STREQ(blob, "ABCDEFGHIJKLMNOP");
    delete[] blob;
    unsigned char top[] = {0xFF, 0xFF, 0xFF};
    blob = nuvelo::SSEncDec_ByteArray2Blob(top, 3);
    // All bits set gives the value 63 four times, the last character of the alphabet.
    EXPECT_STREQ(blob, "____");
    delete[] blob;
    EXPECT_EQ(nuvelo::Nuvelo_SSEncDec_GetCharFromKeyByIndex(62), '-');
    EXPECT_EQ(nuvelo::SSEncDec_GetKeyFromChar('a'), 26);
    EXPECT_STREQ(SKN_BLOB_ALPHABET_RANGES, "AZaz09--__");
}

TEST(NuveloPorting, Utf8ThroughTheSdksOlderEncoder) {
    unsigned short text[] = {0x41, 0xE9, 0x20AC, 0};
    char out[16];
    // One, two and three bytes make 6. The measuring call with a null buffer also counts the NUL,
    // so its 7 is the size to allocate.
    EXPECT_EQ(nuvelo::ConvertUnicodeToUTF8(nullptr, text), 7);
    EXPECT_EQ(nuvelo::ConvertUnicodeToUTF8(out, text), 6);
    EXPECT_STREQ(out, "A\xC3\xA9\xE2\x82\xAC");
}
