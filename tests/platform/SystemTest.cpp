/*
 * Exercises the small system helpers for file names, printing and number text, then the program's
 * replacement of the global new and delete. The printing tests capture standard output and compare
 * it exactly. The allocation tests dirty their blocks before freeing them, so that reuse without
 * clearing would show. The counters cover the whole process, so those tests compare against a
 * figure read just before instead of expecting absolute values.
 */
#include <cstring>
#include <gtest/gtest.h>

#include "platform/Memory.h"
#include "platform/ProgramEntry.h"
#include "platform/System.h"
#include "tests/support/LogCapture.h"

namespace {
TEST(SystemTest, ExtractFilenameCutsAfterTheLastBackslashOnly) {
    // A forward slash is not a separator here, so "a/b" stays whole, and a path ending in a
    // backslash has an empty name.
    struct Case {
        char const* path;
        char const* name;
    } const cases[] = {{"..\\..\\game\\Texture", "Texture"}, {"a/b", "a/b"}, {"dir\\", ""}, {"plain", "plain"}};
    for (Case const& c : cases) {
        EXPECT_STREQ(System::ExtractFilename(c.path), c.name) << c.path;
    }
    char const* path = "x\\y";
    EXPECT_EQ(System::ExtractFilename(path), path + 2);  // a pointer into the path itself
    EXPECT_EQ(System::ExtractFilename(nullptr), nullptr);
}

TEST(SystemTest, PrintWritesTheFormattedTextOnce) {
    LogCapture log(LogCapture::kStdout);
    // The percent sign arrives as an argument. If the finished text were used as a format again,
    // it would be read as the start of a conversion.
    System::Print("%s", "100%");
    System::Println("x=%d", 5);
    EXPECT_EQ(log.Text(), "100%x=5\n");
}

TEST(SystemTest, OverlongTextIsCutAt1023Characters) {
    std::string longText(3000, 'a');
    LogCapture log(LogCapture::kStdout);
    System::Println("%s", longText.c_str());
    // The newline is added after the cut, so even a shortened line still ends properly.
    EXPECT_EQ(log.Text(), std::string(1023, 'a') + "\n");
}

TEST(SystemTest, ItoaWritesDigitsWithoutTerminator) {
    // The lowest int has no positive counterpart in int, so its digits cannot come from simply
    // negating it. It is written as a subtraction because 2147483648 does not fit an int literal.
    struct Case {
        int value, radix;
        char const* text;
    } const cases[] = {{-255, 16, "-ff"}, {0, 10, "0"}, {35, 36, "z"}, {-2147483647 - 1, 10, "-2147483648"},
                       {5, 2, "101"}};
    for (Case const& c : cases) {
        char buffer[40];
        memset(buffer, 'X', sizeof(buffer));
        ASSERT_EQ(itoa(c.value, buffer, c.radix), buffer);
        size_t n = strlen(c.text);
        EXPECT_EQ(std::string(buffer, n), c.text);
        // The byte after the last digit keeps its fill: callers must add the terminator
        // themselves.
        EXPECT_EQ(buffer[n], 'X');
    }
    char buffer[8];
    // Radixes run from 2 to 36; one step outside either end returns null.
    EXPECT_EQ(itoa(1, buffer, 1), nullptr);
    EXPECT_EQ(itoa(1, buffer, 37), nullptr);
}

TEST(GlobalAllocation, EveryFormHandsOutZeroFilledMemoryAlsoWhenReused) {
    for (int round = 0; round < 50; ++round) {
        unsigned char* bytes = new unsigned char[96];
        for (int i = 0; i < 96; ++i) ASSERT_EQ(bytes[i], 0) << "round " << round;
        memset(bytes, 0xAB, 96);
        delete[] bytes;

        struct Plain {
            int a[20];
        };
        Plain* p = new Plain;  // default-initialised: the allocator's zero fill is all it gets
        for (int v : p->a) ASSERT_EQ(v, 0);
        memset(static_cast<void*>(p), 0xCD, sizeof(*p));
        delete p;

        // Alignment beyond the usual one sends this type through the aligned forms of new and
        // delete, which need the zero fill as well.
        struct alignas(64) Wide {
            unsigned char b[128];
        };
        Wide* w = new Wide;
        for (unsigned char v : w->b) ASSERT_EQ(v, 0);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(w) % 64, 0u);
        memset(w->b, 0xEF, sizeof(w->b));
        delete w;

        int* n = new (std::nothrow) int[10];
        ASSERT_NE(n, nullptr);
        for (int i = 0; i < 10; ++i) ASSERT_EQ(n[i], 0);
        memset(n, 0x11, 10 * sizeof(int));
        delete[] n;
    }
}

TEST(GlobalAllocation, SizeZeroIsAValidBlockAndAllocationsAreCounted) {
    // The operators are called directly because a compiler may drop a matching new and delete
    // expression. Each zero-size request counts as an allocation and gets its own address; deletes
    // leave the count alone.
    uint64_t before = GetAllocationCount();
    void* a = ::operator new(0);
    void* b = ::operator new(0);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    ::operator delete(a);
    ::operator delete(b);
    ::operator delete(nullptr);
    EXPECT_EQ(GetAllocationCount() - before, 2u);
}
}

namespace {
// Its size is exactly 1 << 16, the same as kBig, so one set of bounds serves every form.
struct alignas(64) WideBlock {
    unsigned char b[1 << 16];
};
}

// Every form of new adds its block to the live bytes and every delete takes the same figure
// off again; the peak holds the highest live figure until it is reset.
TEST(GlobalAllocation, LiveAndPeakBytesFollowEveryForm) {
    constexpr std::size_t kBig = 1 << 16;
    struct Form {
        char const* name;
        void* (*make)();
        void (*drop)(void*);
    };
    Form const forms[] = {
        {"new", [] { return static_cast<void*>(new unsigned char[kBig]); },
         [](void* p) { delete[] static_cast<unsigned char*>(p); }},
        {"nothrow new", [] { return ::operator new(kBig, std::nothrow); }, [](void* p) { ::operator delete(p); }},
        {"aligned new", [] { return static_cast<void*>(new WideBlock); },
         [](void* p) { delete static_cast<WideBlock*>(p); }},
        {"sized delete", [] { return ::operator new(kBig); }, [](void* p) { ::operator delete(p, kBig); }},
    };
    for (Form const& form : forms) {
        SCOPED_TRACE(form.name);
        // Read after SCOPED_TRACE, so that memory the trace holds is already part of the baseline.
        std::size_t const before = GetLiveHeapBytes();
        ResetPeakHeapBytes();
        EXPECT_EQ(GetPeakHeapBytes(), before);
        void* p = form.make();
        std::size_t const grown = GetLiveHeapBytes() - before;
        EXPECT_GE(grown, kBig);
        // Some bookkeeping and alignment padding may be counted on top of the block, but less than
        // 4096 bytes.
        EXPECT_LT(grown, kBig + 4096);
        EXPECT_GE(GetPeakHeapBytes(), before + kBig);
        form.drop(p);
        EXPECT_EQ(GetLiveHeapBytes(), before);
        EXPECT_GE(GetPeakHeapBytes(), before + kBig) << "the peak outlives the block";
        // A reset lowers the peak to the bytes live now, not to zero.
        ResetPeakHeapBytes();
        EXPECT_EQ(GetPeakHeapBytes(), before);
    }
}
