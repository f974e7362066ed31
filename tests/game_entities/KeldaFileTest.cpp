// Level-entity file: typed reads of a written file, groups, and refusal of malformed files.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/entities/KeldaFile.h"
#include "platform/BufferStream.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/KeldaWriter.h"

namespace {

using datakit::Bytes;
using datakit::KeldaImage;
using datakit::KeldaRecord;
using datakit::KeldaTemplate;

// Groups are handed on by the file; the tests are their last owner.
void FreeGroups(KeldaFile& file) {
    // Deletes the groups and then their array, and resets both members so that a second call or a
    // new load starts from nothing.
    for (int i = 0; i < file.m_groupCount; ++i) delete file.m_groups[i];
    delete[] file.m_groups;
    file.m_groups = nullptr;
    file.m_groupCount = 0;
}

// Takes the bytes by value, so a caller can pass a temporary and the buffer lives until the load
// is done. start is where in the stream the file begins.
bool LoadBytes(KeldaFile& file, Bytes bytes, int start = 0) {
    BufferStream s(1, static_cast<int>(bytes.size()), bytes.data());
    s.Seek(start, 0);
    return file.Load(s);
}

Bytes Vec3(float x, float y, float z) {
    datakit::ByteWriter w;
    w.F32(x).F32(y).F32(z);
    return w.bytes();
}

// Template 0: int (code 2), pair (code 8), vector (code 1024), unknown code 3 (4 bytes of
// room, nothing copied). Template 1: no parameters. Template 2: an 8-byte value at 1 and a
// 4-byte one at 9, neither aligned.
std::vector<KeldaTemplate> Templates() {
    // Parameter 0 is the 4-byte value at offset 9 and parameter 1 the 8-byte value at offset 1. A
    // reader that assumed parameters lie in index order would mix them up.
    KeldaTemplate shuffled;
    shuffled.offsets = {9, 1};
    shuffled.types = {64, 128};
    return {KeldaTemplate::Packed({2, 8, 1024, 3}), KeldaTemplate::Packed({}), shuffled};
}

// Fills template 0's 28 bytes: int at 0, pair at 4, vector at 12 and, at 24, a filler for the
// unknown code. The filler is recognisable, so a reader that copied it would be caught.
Bytes Record0(int32_t i, int32_t a, int32_t b, float x, float y, float z) {
    datakit::ByteWriter w;
    w.I32(i).I32(a).I32(b).Raw(Vec3(x, y, z)).I32(0x55555555);
    return w.bytes();
}

Bytes Record2() {
    datakit::ByteWriter w;
    w.U8(0xEE).I32(-7).I32(11).I32(1);  // pad byte, the 8-byte value, then the 4-byte one at 9
    return w.bytes();
}

// Returns the layout with its fields still open to change, so a test can spoil a single one before
// KeldaBytes writes it out. Four records and three groups, the middle one empty; the cases below
// depend on these counts.
KeldaImage GoodImage() {
    return datakit::KeldaLayout(Templates(),
                                {{0, Record0(42, 1, 2, 1.5f, -2.0f, 3.25f)},
                                 {1, {}},
                                 {2, Record2()},
                                 {0, Record0(0, 3, 4, 7.0f, 8.0f, 9.0f)}},
                                {{0, 3}, {}, {2}});
}

TEST(KeldaFileTest, ReadsTypedParametersOfEverySize) {
    Bytes bytes = datakit::KeldaBytes(GoodImage());
    bytes.insert(bytes.begin(), {9, 9, 9});  // the file starts at the stream's position
    KeldaFile file;
    ASSERT_TRUE(LoadBytes(file, bytes, 3));
    EXPECT_EQ(3, file.GetTemplateCount());
    EXPECT_EQ(4, file.GetEntityCount());
    EXPECT_EQ(2, file.GetEntityCount(0));
    EXPECT_EQ(1, file.GetEntityCount(1));
    // A template id outside the file is answered with a count of 0, not treated as an error.
    EXPECT_EQ(0, file.GetEntityCount(7));
    EXPECT_EQ(2, file.GetTemplateId(2));

    struct Case {
        int entity, param, size;
        std::vector<int32_t> words;
    };
    float v[3] = {1.5f, -2.0f, 3.25f};
    int32_t vw[3];
    // The floats are compared by their bits, so one table of integer words serves every parameter
    // type.
    memcpy(vw, v, sizeof vw);
    Case const cases[] = {
        {0, 0, 4, {42}},
        {0, 1, 8, {1, 2}},
        {0, 2, 12, {vw[0], vw[1], vw[2]}},
        {0, 3, 0, {}},               // unknown code: nothing copied
        {2, 0, 4, {1}},              // unaligned, found by offset not order
        {2, 1, 8, {-7, 11}},
        {3, 1, 8, {3, 4}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.entity) + "/" + std::to_string(c.param));
        unsigned char out[16];
        // Any byte the read does not write keeps 0xAB. The loop from c.size to 16 then proves that
        // no more than the parameter's size was copied, and for the unknown code that nothing was.
        memset(out, 0xAB, sizeof out);
        file.GetParamValue(c.entity, c.param, out);
        for (size_t w = 0; w < c.words.size(); ++w) {
            int32_t got;
            memcpy(&got, out + 4 * w, 4);
            EXPECT_EQ(c.words[w], got);
        }
        for (int b = c.size; b < 16; ++b) EXPECT_EQ(0xAB, out[b]) << "byte " << b;
    }

    bool flag = false;
    // Any nonzero int reads as true: record 0 holds 42 here and record 3 holds 0.
    file.GetBoolParamValue(0, 0, &flag);
    EXPECT_TRUE(flag);
    file.GetBoolParamValue(3, 0, &flag);
    EXPECT_FALSE(flag);
    ASSERT_EQ(3, file.m_groupCount);
    EXPECT_EQ(2, file.m_groups[0]->m_count);
    // Members are record indices, in the order the file lists them.
    EXPECT_EQ(3, file.m_groups[0]->m_members[1]);
    EXPECT_EQ(0, file.m_groups[1]->m_count);
    EXPECT_TRUE(file.m_groups[2]->m_enabled);
    FreeGroups(file);
}

TEST(KeldaFileTest, RecordOffsetsNotOrderLocateRecords) {
    KeldaImage image = GoodImage();
    // Records are numbered by their place in the offset table, so after the swap entity 0 reads
    // the data written fourth, whose int is 0, and entity 3 reads the 42.
    std::swap(image.recordOffsets[0], image.recordOffsets[3]);
    image.groups.clear();
    KeldaFile file;
    ASSERT_TRUE(LoadBytes(file, datakit::KeldaBytes(image)));
    int32_t value = -1;
    file.GetParamValue(0, 0, &value);
    EXPECT_EQ(0, value);
    file.GetParamValue(3, 0, &value);
    EXPECT_EQ(42, value);
    EXPECT_EQ(0, file.m_groupCount);
    EXPECT_EQ(nullptr, file.m_groups);
}

// Reads the caller got wrong: an index outside the records or the template's parameters
// gives 0, and a boolean read of a parameter that is not 4 bytes gives false.
TEST(KeldaFileTest, ReadsOfTheWrongIndexOrSizeGiveZero) {
    KeldaFile file;
    ASSERT_TRUE(LoadBytes(file, datakit::KeldaBytes(GoodImage())));
    // Four records and four parameters make index 4 the first bad one in both places, and record 1
    // has a template without parameters, so even its index 0 is bad. Here the output is set to 0,
    // while an unknown type code leaves it untouched.
    struct Case {
        int entity, param;
    } const bad[] = {{-1, 0}, {4, 0}, {32767, 0}, {0, 4}, {0, -1}, {1, 0}};
    for (Case const& c : bad) {
        SCOPED_TRACE(std::to_string(c.entity) + "/" + std::to_string(c.param));
        // Starts away from 0, and the flag below starts as true, so a read that wrote nothing
        // would fail the test.
        int32_t value = 99;
        file.GetParamValue(c.entity, c.param, &value);
        EXPECT_EQ(0, value);
        bool flag = true;
        file.GetBoolParamValue(c.entity, c.param, &flag);
        EXPECT_FALSE(flag);
    }
    EXPECT_EQ(-1, file.GetTemplateId(4));
    for (int param : {1, 2, 3}) {  // 8 and 12 bytes, and a code that copies nothing
        bool flag = true;
        file.GetBoolParamValue(0, param, &flag);
        EXPECT_FALSE(flag) << param;
    }
    // An object that was never loaded must answer in the same way as a bad index.
    KeldaFile empty;
    int32_t value = 5;
    empty.GetParamValue(0, 0, &value);
    EXPECT_EQ(0, value);
    EXPECT_EQ(-1, empty.GetTemplateId(0));
    FreeGroups(file);
}

TEST(KeldaFileTest, GroupEnabledFlagRoundTripsAsOneByte) {
    Group group(0);
    EXPECT_TRUE(group.m_enabled);
    group.SetEnabled(false);
    // The filler differs from both flag values, so the 0 found in the first byte must have been
    // written by SaveState.
    unsigned char block[4] = {0x77, 0x77, 0x77, 0x77};
    BufferStream out(2, 4, block);
    group.SaveState(&out);
    EXPECT_EQ(1, out.Tell());
    EXPECT_EQ(0, block[0]);
    // A new group starts enabled, so the false at the end can only come from the block.
    Group restored(5);
    BufferStream in(1, 1, block);
    restored.LoadState(&in);
    EXPECT_FALSE(restored.m_enabled);
}

// Every malformed file is refused whole: no templates, records or groups stay, even after
// a good file was loaded into the same object.
TEST(KeldaFileTest, MalformedFilesAreRefusedAndLeaveTheFileEmpty) {
    struct Case {
        char const* name;
        std::function<void(KeldaImage&)> spoil;
    };
    // Each case breaks one field of the good image. Some sit right at a limit: with three
    // templates id 3 is the first bad one, and with four records so is member 4. The vector of
    // template 0 moved by 5 would end at 12 + 5 + 12 = 29 in a 28-byte record. A record offset on
    // the last byte leaves no room for the two-byte template id.
    Case const cases[] = {
        {"template count past the data", [](KeldaImage& m) { m.templateCountField = 400; }},
        {"template count above 32767", [](KeldaImage& m) { m.templateCountField = 32768; }},
        {"negative parameter count", [](KeldaImage& m) { m.templates[1].countField = -1; }},
        {"parameter count past the data", [](KeldaImage& m) { m.templates[1].countField = 3000; }},
        {"negative parameter offset", [](KeldaImage& m) { m.templates[2].offsets[0] = -1; }},
        {"record count past the data", [](KeldaImage& m) { m.recordCountField = 400; }},
        {"record count above 32767", [](KeldaImage& m) { m.recordCountField = 40000; }},
        {"negative area size", [](KeldaImage& m) { m.areaSizeField = -4; }},
        {"area size past the data", [](KeldaImage& m) { m.areaSizeField = 1000; }},
        {"record offset at the area's last byte",
         [](KeldaImage& m) { m.recordOffsets[1] = static_cast<uint32_t>(m.area.size() - 1); }},
        {"record offset far past the area", [](KeldaImage& m) { m.recordOffsets[1] = 0xFFFFFFF0u; }},
        {"template id past the templates", [](KeldaImage& m) { m.area[m.recordOffsets[1]] = 3; }},
        {"negative template id", [](KeldaImage& m) { m.area[m.recordOffsets[1] + 1] = 0x80; }},
        {"parameter runs past the area", [](KeldaImage& m) { m.templates[0].offsets[2] += 5; }},
        {"12-byte parameter past the area", [](KeldaImage& m) { m.templates[0].types[3] = 16; }},
        {"group member past the records", [](KeldaImage& m) { m.groups[2] = {4}; }},
        {"group count past the data", [](KeldaImage& m) { m.groupCountField = 4; }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        KeldaImage image = GoodImage();
        c.spoil(image);
        KeldaFile file;
        ASSERT_TRUE(LoadBytes(file, datakit::KeldaBytes(GoodImage())));
        // The groups of the good load belong to the test and are released here, before the second
        // load fills the same members again.
        FreeGroups(file);
        EXPECT_FALSE(LoadBytes(file, datakit::KeldaBytes(image)));
        EXPECT_EQ(0, file.GetTemplateCount());
        EXPECT_EQ(0, file.GetEntityCount());
        EXPECT_EQ(0, file.m_groupCount);
        EXPECT_EQ(nullptr, file.m_groups);
        int32_t value = 7;
        file.GetParamValue(0, 0, &value);
        EXPECT_EQ(0, value);
    }
}

TEST(KeldaFileTest, EveryCutShortFileIsRefused) {
    Bytes good = datakit::KeldaBytes(GoodImage());
    // Tries every length from 0 up to one byte short of the whole, so the cut falls once at each
    // position in every section. Even a cut among the groups must leave no group array behind, as
    // nobody would free it.
    for (size_t size = 0; size < good.size(); ++size) {
        SCOPED_TRACE(size);
        KeldaFile file;
        EXPECT_FALSE(LoadBytes(file, Bytes(good.begin(), good.begin() + size)));
        EXPECT_EQ(0, file.GetEntityCount());
        EXPECT_EQ(nullptr, file.m_groups);
    }
}

TEST(KeldaFileTest, EmptyFileHasNoTemplatesRecordsOrGroups) {
    KeldaFile file;
    // A file whose counts are all zero is valid and loads, unlike a stream of no bytes, which the
    // test above expects to be refused.
    ASSERT_TRUE(LoadBytes(file, datakit::KeldaFileBytes({}, {}, {})));
    EXPECT_EQ(0, file.GetTemplateCount());
    EXPECT_EQ(0, file.GetEntityCount());
    EXPECT_EQ(nullptr, file.m_groups);
}

}  // namespace
