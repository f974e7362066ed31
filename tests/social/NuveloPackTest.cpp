// Resource packs: the name hash, the unsigned search, stored and zlib records, refused
// packs and records, the two manager slots and the loose-file fallback.
#include <gtest/gtest.h>

#include <zlib.h>

#include <memory>
#include <string>

#include "social/gfx/NuveloResFile.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/formats/NuveloWriters.h"

using datakit::Bytes;
using nuvelo::CNuveloMemoryStream;
using nuvelo::CNuveloResFile;
using nuvelo::CNuveloResourceManager;

namespace {
// Copies the characters without a terminating NUL, so B("bb") is two bytes and a record's size
// equals the length of its text.
Bytes B(std::string const& s) {
    return Bytes(s.begin(), s.end());
}

class NuveloPack : public ::testing::Test {
protected:
    // Writes into the temporary folder. The tests then open the file by its bare name, so the name
    // given here must match the one given to Open.
    void Write(std::string const& name, Bytes const& bytes) { datakit::WriteFile(m_dir.path() + name, bytes); }
    // Reads the record of that name into a block of capacity bytes filled with '#'.
    std::string ReadInto(CNuveloResFile& pack, char const* name, unsigned capacity) {
        void* record = pack.FindRecord(name);
        // Keeps a record that was not found apart from one that was found but not read, which
        // comes back as all '#'.
        if (record == nullptr) return "<none>";
        std::string block(capacity, '#');
        pack.ReadRecord(record, &block[0], capacity);
        return block;
    }
    TempProgramDir m_dir;
};
}

TEST(NuveloPackHash, CaseAndSeparatorsAndSignedBytes) {
    // (97 * 31 + 98) * 31 + 99 = 96354, worked from the codes of 'a', 'b' and 'c'. The upper-case
    // spellings give the same number, so case is folded before the letters are summed.
    EXPECT_EQ(CNuveloResFile::ComputeHash("abc"), 96354u);
    EXPECT_EQ(CNuveloResFile::ComputeHash("ABC"), 96354u);
    EXPECT_EQ(CNuveloResFile::ComputeHash("Abc"), 96354u);
    EXPECT_EQ(CNuveloResFile::ComputeHash("a/b"), CNuveloResFile::ComputeHash("a\\b"));
    EXPECT_EQ(CNuveloResFile::ComputeHash("\xE9"), 4294967273u);  // 2^32 - 23
    // The pack writer and the reader must agree on the hash, or records written under a name could
    // not be found by it.
    EXPECT_EQ(datakit::NvlNameHash("Fonts/Font1"), CNuveloResFile::ComputeHash("fonts\\font1"));
    char text[] = "MiXed-9";
    EXPECT_STREQ(nuvelo::strlwr(text), "mixed-9");
}

// The same three records go through method 0 (stored) and method 1 (zlib), and the reader must
// give equal results for both.
TEST_F(NuveloPack, StoredAndZlibRoundTrips) {
    std::string big(5000, 'z');
    for (int method : {0, 1}) {
        SCOPED_TRACE(method);
        Write("p.pak", datakit::NvlPack({{"one.txt", B("first")}, {"Dir/Two", B(big)}, {"e", Bytes()}}, method));
        // Declared inside the loop, so each pass opens the newly written p.pak with a fresh
        // object.
        CNuveloResFile pack;
        ASSERT_TRUE(pack.Open("p.pak"));
        EXPECT_EQ(pack.GetRecordCount(), 3);
        // The capacity is the record's exact length because the whole block is compared: any spare
        // bytes at its end would make it differ from "first".
        EXPECT_EQ(ReadInto(pack, "ONE.TXT", 5), "first");
        EXPECT_EQ(ReadInto(pack, "dir\\two", 5000), big);
        EXPECT_EQ(pack.GetRecordSize(pack.FindRecord("e")), 0u);
        EXPECT_EQ(ReadInto(pack, "missing", 4), "<none>");
        // A record longer than the capacity leaves the destination untouched.
        EXPECT_EQ(ReadInto(pack, "one.txt", 4), "####");
    }
    // A method without a decoder leaves the destination as it was.
    Write("p.pak", datakit::NvlPack({{"one.txt", B("first")}}, 2));
    CNuveloResFile pack;
    // Open accepts the unknown method 2; only reading the record comes to nothing.
    ASSERT_TRUE(pack.Open("p.pak"));
    EXPECT_EQ(ReadInto(pack, "one.txt", 5), "#####");
}

// The records lie in unsigned hash order. Taken as signed, the middle hash 0x80000000 would be
// negative and so below 5, and a halving search would turn to the upper half and miss the first
// record.
TEST_F(NuveloPack, SearchComparesHashesUnsigned) {
    std::vector<datakit::NvlRawRecord> records = {
        {5u, 1, B("a")}, {0x80000000u, 1, B("b")}, {0x80000001u, 1, B("c")}};
    Write("h.pak", datakit::NvlPackRaw(records, 0));
    CNuveloResFile pack;
    ASSERT_TRUE(pack.Open("h.pak"));
    // The name "\x05" hashes to 5.
    ASSERT_EQ(CNuveloResFile::ComputeHash("\x05"), 5u);
    EXPECT_EQ(ReadInto(pack, "\x05", 1), "a");
    // One record: a name of another hash is not found.
    Write("one.pak", datakit::NvlPackRaw({{7u, 1, B("x")}}, 0));
    CNuveloResFile one;
    ASSERT_TRUE(one.Open("one.pak"));
    // With a single record a search can end on it without a match. The hash 7 must still be
    // compared with the wanted 5 before the record is returned.
    EXPECT_EQ(one.FindRecord("\x05"), nullptr);
}

TEST_F(NuveloPack, RefusedPacks) {
    Bytes good = datakit::NvlPack({{"a", B("aaaa")}, {"b", B("bb")}}, 0);
    // The last argument of NvlPackRaw overrides the count or one index entry, written as {entry,
    // offset}. A one-record pack has two entries, the second being the end marker, so {1, 5000}
    // moves the end of the data past the file, while {0, 4} moves the record itself.
    struct Case {
        char const* what;
        Bytes bytes;
    } cases[] = {
        {"short file", Bytes(good.begin(), good.begin() + 20)},
        {"header only", Bytes(good.begin(), good.begin() + 6)},
        {"negative count", datakit::NvlPackRaw({{1u, 1, B("a")}}, 0, {-1, {}})},
        {"index beyond the file", datakit::NvlPackRaw({{1u, 1, B("a")}}, 0, {1000, {}})},
        {"offset outside the file", datakit::NvlPackRaw({{1u, 1, B("a")}}, 0, {{}, {{1, 5000u}}})},
        {"falling offsets", datakit::NvlPackRaw({{1u, 1, B("a")}, {2u, 1, B("b")}}, 0, {{}, {{1, 30u}}})},
        {"record inside the index", datakit::NvlPackRaw({{1u, 1, B("a")}}, 0, {{}, {{0, 4u}}})},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Write("bad.pak", c.bytes);
        CNuveloResFile pack;
        EXPECT_FALSE(pack.Open("bad.pak"));
        // A refused pack behaves as an empty one, so a lookup after a failed Open gives null.
        EXPECT_EQ(pack.GetRecordCount(), 0);
        EXPECT_EQ(pack.FindRecord("a"), nullptr);
    }
    CNuveloResFile missing;
    EXPECT_FALSE(missing.Open("none.pak"));

    // N = 0: the index holds only the end marker; the pack opens and finds nothing.
    Write("empty.pak", datakit::NvlPack({}, 0));
    CNuveloResFile empty;
    ASSERT_TRUE(empty.Open("empty.pak"));
    EXPECT_EQ(empty.FindRecord("a"), nullptr);
}

TEST_F(NuveloPack, DamagedRecordsAreMissing) {
    Bytes packed(64);
    // packedSize goes in as the room available and comes out as the length used. compressBound(5)
    // is 18, so 64 bytes are enough; the resize below drops the tail, which would otherwise count
    // as record data.
    uLongf packedSize = packed.size();
    compress2(packed.data(), &packedSize, reinterpret_cast<Bytef const*>("hello"), 5, 9);
    packed.resize(packedSize);
    uint32_t const h = CNuveloResFile::ComputeHash("r");
    // The record's second field is the size it claims, whatever its bytes hold. "hello" has 5
    // bytes, so claims of 6 and 4 miss on either side, and the zlib stream yields 5 where 9 are
    // claimed. Deflate expands by about 1032 to 1 at most, so these few bytes cannot yield
    // 0x7FFFFFF0.
    struct Case {
        char const* what;
        int method;
        datakit::NvlRawRecord record;
    } cases[] = {
        {"stored size above the data", 0, {h, 6, B("hello")}},
        {"stored size below the data", 0, {h, 4, B("hello")}},
        {"zlib size beyond the deflate bound", 1, {h, 0x7FFFFFF0u, packed}},
        {"zlib stream that is no stream", 1, {h, 5, B("garbage!")}},
        {"zlib stream shorter than its size", 1, {h, 9, packed}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Write("d.pak", datakit::NvlPackRaw({c.record}, c.method));
        CNuveloResFile pack;
        // The index is intact, so the pack opens; the damage matters only once the record is read.
        ASSERT_TRUE(pack.Open("d.pak"));
        // Sixteen bytes hold each claimed size except 0x7FFFFFF0, so in the other four cases it is
        // not the capacity that stops the read.
        EXPECT_EQ(ReadInto(pack, "r", 16), std::string(16, '#'));
    }
    // Through the manager a damaged-size record is not there at all.
    Write("d.pak", datakit::NvlPackRaw({{h, 0x7FFFFFF0u, packed}}, 1));
    CNuveloResFile pack;
    ASSERT_TRUE(pack.Open("d.pak"));
    CNuveloResourceManager manager;
    manager.AddResFile(&pack);
    // The outputs start as a non-null pointer and -1, so the null and 0 below show that FindRecord
    // writes them even when it finds nothing.
    void* record = &manager;
    CNuveloResFile* from = nullptr;
    int size = -1;
    manager.FindRecord("r", &record, &from, size);
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(size, 0);
    // No loose file is named "r" either, so the fallback has nothing to offer.
    EXPECT_EQ(manager.GetResourceAsStream("r"), nullptr);
}

TEST_F(NuveloPack, ManagerSlotsAndFallback) {
    Write("one.pak", datakit::NvlPack({{"shared", B("from one")}, {"only1", B("1")}}, 1));
    Write("two.pak", datakit::NvlPack({{"shared", B("from two")}, {"only2", B("2")}}, 0));
    Write("loose.txt", B("loose file"));
    CNuveloResFile one;
    CNuveloResFile two;
    CNuveloResFile closed;
    ASSERT_TRUE(one.Open("one.pak"));
    ASSERT_TRUE(two.Open("two.pak"));
    // Declared after the packs, so it is destroyed before them: its slots hold plain pointers to
    // objects it does not own.
    CNuveloResourceManager manager;
    auto text = [&](char const* name) {
        // The caller owns the returned stream. The text is built from pointer and length, with no
        // reliance on a NUL after the data.
        std::unique_ptr<CNuveloMemoryStream> s(manager.GetResourceAsStream(name));
        return s ? std::string(reinterpret_cast<char*>(s->GetBuffer()), static_cast<size_t>(s->GetLength())) : "<null>";
    };
    manager.AddResFile(&one);
    manager.AddResFile(&one);        // already held
    manager.AddResFile(&two);
    manager.AddResFile(&closed);     // both slots taken
    // Adding the same pack twice used one slot, which left slot 1 for the second pack.
    EXPECT_EQ(manager.GetSlot(0), &one);
    EXPECT_EQ(manager.GetSlot(1), &two);
    EXPECT_EQ(text("shared"), "from one");   // slot 0 wins
    EXPECT_EQ(text("only2"), "2");
    EXPECT_EQ(text("loose.txt"), "loose file");
    EXPECT_EQ(text("nowhere"), "<null>");

    manager.RemoveResFile(&one);
    EXPECT_EQ(text("shared"), "from two");
    manager.AddResFile(&closed);     // refills slot 0; a closed pack finds nothing
    EXPECT_EQ(manager.GetSlot(0), &closed);
    EXPECT_EQ(text("shared"), "from two");
    manager.RemoveResFile(&one);     // not held: nothing happens
    EXPECT_EQ(manager.GetSlot(1), &two);

    void* record = nullptr;
    CNuveloResFile* pack = nullptr;
    int size = 0;
    // Returns the pack along with the record, because the record pointer is then passed to that
    // pack's own methods.
    manager.FindRecord("only2", &record, &pack, size);
    EXPECT_EQ(pack, &two);
    EXPECT_EQ(size, 1);
    // The single byte "2", though stored uncompressed, takes 5 bytes in the pack, four more than
    // GetRecordSize-style sizes count.
    EXPECT_EQ(two.GetRecordPackedSize(record), 5);
}

TEST_F(NuveloPack, ByNameStreamWithoutAnOverlay) {
    Write("loose.txt", B("abc"));
    CNuveloMemoryStream found("loose.txt");
    EXPECT_EQ(found.GetLength(), 3);
    EXPECT_EQ(found.ReadUByte(), 'a');
    CNuveloMemoryStream none("nowhere");
    // A missing file gives an empty stream, and reading from it yields 0. Only the length tells
    // that from a file holding a zero.
    EXPECT_EQ(none.GetLength(), 0);
    EXPECT_EQ(none.ReadIntLE(), 0);
}
