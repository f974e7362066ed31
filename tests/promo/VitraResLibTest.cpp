/*
 * Checks three readers: a library of numbered entries, a stream of little-endian values and a
 * source over a block of memory. The file tests write small files into the fixture's folder and
 * read them back, while the memory source needs no controller. Each reader keeps a position, so
 * the order of the calls within a test matters and the expected values follow from the reads
 * before them.
 */
#include <gtest/gtest.h>

#include <string>

#include "promo/io/VitraIBufferReadI.h"
#include "promo/io/VitraLZMAFile.h"
#include "promo/io/VitraResLib.h"
#include "tests/promo/VitraFixture.h"
#include "tools/datakit/formats/CatalogueWriters.h"

namespace {
datakit::Bytes Entry(std::string const& text) { return datakit::Bytes(text.begin(), text.end()); }

// ReadFile allocates the buffer and the caller frees it with delete[]. The length comes from
// GetFileSize, so the text does not depend on a closing zero.
std::string ReadEntry(VitraResLib* lib, int i) {
    char* buffer = nullptr;
    if (lib->ReadFile(buffer, i) != 1) return "<failed>";
    std::string const text(buffer, lib->GetFileSize(i));
    delete[] buffer;
    return text;
}
}

class VitraResLibTest : public VitraTest {};

TEST_F(VitraResLibTest, ReadsEntriesForwardWithExactSkips) {
    Write("lib", datakit::ResourceLibrary({Entry("zero"), Entry("one!"), Entry("two22"), Entry("three")}));
    VitraResLib* lib = VitraResLib::Open(PathOf("lib").c_str(), -1, 0, false);
    ASSERT_NE(nullptr, lib);
    uint32_t const n = 5;  // offsets: one more than entries
    // Two bytes of count and five 4-byte offsets put entry 0 at byte 22.
    EXPECT_EQ(2 + 4 * n, lib->GetFileOffset(0));
    // The last offset just marks the end of entry 3, so index 4 has no size. Indexes outside the
    // table give 0 as well.
    EXPECT_EQ(0u, lib->GetFileSize(n - 1));
    EXPECT_EQ(0u, lib->GetFileSize(n + 3));
    EXPECT_EQ(0u, lib->GetFileOffset(n));
    EXPECT_EQ(0u, lib->GetFileSize(-1));
    EXPECT_EQ("zero", ReadEntry(lib, 0));   // straight from the data area
    EXPECT_EQ("one!", ReadEntry(lib, 1));
    EXPECT_EQ("three", ReadEntry(lib, 3));  // entry 2 skipped exactly
    // After "three" the position is 22 + 4 + 4 + 5 + 5 = 40, while entry 1 starts at 26; the
    // library does not go back.
    EXPECT_EQ("<failed>", ReadEntry(lib, 1));  // behind the read position
    VitraResLib::Close(lib);
    EXPECT_EQ(nullptr, lib);
}

TEST_F(VitraResLibTest, BadFilesAreRefused) {
    datakit::Bytes cut = datakit::ResourceLibrary({Entry("alpha"), Entry("beta-entry")});
    // Takes 3 of the 10 bytes of the second entry; the table and "alpha" stay whole, so Open still
    // succeeds.
    cut.resize(cut.size() - 3);
    struct Case {
        char const* what;
        datakit::Bytes file;
        bool opens;
    } const cases[] = {
        {"count 0", datakit::ResourceLibraryRaw(0, {}, Entry("data")), false},
        {"count 0x8000", datakit::ResourceLibraryRaw(static_cast<int16_t>(0x8000), {}, Entry("data")), false},
        {"table past the end", datakit::ResourceLibraryRaw(300, {0, 4}, Entry("data")), false},
        {"one byte", {1}, false},
        {"cut inside an entry", cut, true},
        {"decreasing offsets", datakit::ResourceLibraryRaw(3, {0, 4, 2}, Entry("data")), true},
        {"offset past the end", datakit::ResourceLibraryRaw(2, {0, 0xFFFFFFF0u}, Entry("data")), true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Write("bad", c.file);
        VitraResLib* lib = VitraResLib::Open(PathOf("bad").c_str(), -1, 0, false);
        EXPECT_EQ(c.opens, lib != nullptr);
        if (lib == nullptr) continue;
        if (std::string(c.what) == "cut inside an entry") {
            EXPECT_EQ("alpha", ReadEntry(lib, 0));
            char* buffer = nullptr;
            EXPECT_EQ(0, lib->ReadFile(buffer, 1));
            EXPECT_EQ(nullptr, buffer);
        } else {
            // The first letter tells the two remaining cases apart. With the offsets 0, 4, 2,
            // entry 1 would have the size 2 - 4; in the other case entry 0 would reach to
            // 0xFFFFFFF0. Both must report 0, not a huge unsigned size.
            EXPECT_EQ(0u, lib->GetFileSize(c.what[0] == 'd' ? 1 : 0));
        }
        VitraResLib::Close(lib);
    }
    EXPECT_EQ(nullptr, VitraResLib::Open(PathOf("absent").c_str(), -1, 0, false));
}

TEST_F(VitraResLibTest, StreamReadsLittleEndianAndReportsShortReads) {
    // Sixteen bytes: 1, 2, 4 and 8 for the four reads below, and 1 left over for the short read.
    Write("values", {0x81, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    VitraLZMAFile* stream = VitraLZMAFile::Open(PathOf("values").c_str(), 0, 0, false);
    ASSERT_NE(nullptr, stream);
    EXPECT_EQ(16, VitraLZMAFile::GetSize(PathOf("values").c_str(), 0, 0, false));
    EXPECT_EQ(0x81, stream->readChar());
    EXPECT_EQ(0x1234, stream->readShort());
    EXPECT_EQ(0x12345678, stream->readInt());
    char one;
    EXPECT_EQ(-1, stream->read(&one, 0));
    // readDouble returns its eight bytes as a 64-bit integer. The empty read before it gave -1 but
    // neither moved the position nor marked a failure.
    EXPECT_EQ(0x0807060504030201LL, stream->readDouble());
    EXPECT_FALSE(stream->failed());
    EXPECT_EQ(0, stream->readShort());  // one byte left: fails, reads as 0
    EXPECT_TRUE(stream->failed());
    VitraLZMAFile::Close(stream);
    EXPECT_EQ(0, VitraLZMAFile::GetSize(PathOf("absent").c_str(), 0, 0, false));
}

TEST(VitraBufferSource, ReadsAndSkipsPastTheWindow) {
    unsigned char window[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(nullptr, VitraIBufferReadI::Open(nullptr, 10, 0));
    VitraIBufferReadI* source = VitraIBufferReadI::Open(window, 10, 0);
    ASSERT_NE(nullptr, source);
    unsigned char out[4] = {};
    EXPECT_EQ(0, source->Read(out, 0));
    EXPECT_EQ(4, source->Read(out, 4));
    EXPECT_EQ(3, out[3]);
    source->Skip(4);
    EXPECT_EQ(2, source->windowLeft());
    source->Skip(5);  // 3 past the window
    EXPECT_EQ(0, source->windowLeft());
    // The 3 bytes of overshoot come off the total, 10 - 3 = 7, and become the stream position.
    EXPECT_EQ(7, source->remaining());
    EXPECT_EQ(3, source->streamPosition());
    source->Skip(7);  // the overshoot reaches what remains
    EXPECT_EQ(0, source->remaining());
    EXPECT_EQ(0, source->Read(out, 4));
    VitraLZMAFile stream(source);  // owns the source now
    // At the end the source returns 0, but the stream turns that into -1.
    EXPECT_EQ(-1, stream.read(out, 1));
}
