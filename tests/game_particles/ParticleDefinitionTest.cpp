// Effect definitions read from "particles" entries: header bytes, short and missing entries,
// reloads and texture requests.
#include <cstring>

#include <gtest/gtest.h>

#include "engine/TextureMgr.h"
#include "ParticleFixture.h"
#include "game/scene/ParticleEffect.h"
#include "tests/support/LogCapture.h"

namespace {

// Builds binary entries in memory, feeds them to loadFromBuffer and checks the header fields, the
// record array and whether an effect can start from the result. Marked gives a record recognisable
// words, so a lost or swapped record shows up in a plain compare. Where a test loads twice into
// one definition, the second load must leave nothing of the first. Tests that start effects finish
// by counting the free list, which falls short of the pool size if a system was kept.
class ParticleDefinitionTest : public ParticleTest {};

// Word i becomes seed * 1000 + i, so word 5 of Marked(2) holds 2005 and records with different
// seeds differ in each word. The copy takes sizeof r bytes, so kWords has to cover the whole
// record.
ParticleParameters Marked(int seed) {
    ParticleParameters r = datakit::BlankParticleRecord();
    int32_t words[ParticleParameters::kWords];
    for (int i = 0; i < ParticleParameters::kWords; ++i) words[i] = seed * 1000 + i;
    std::memcpy(&r, words, sizeof r);
    return r;
}

TEST_F(ParticleDefinitionTest, OnlyTheLowByteOfEachHeaderWordCountsAsASignedValue) {
    struct Case {
        uint32_t countWord;
        // The low byte read as signed: 0x12FF ends in 0xFF, which is -1. Counts of zero and below
        // both have to end as an empty definition.
        int expected;
    } const cases[] = {{0x00000102u, 2}, {0x000012FFu, -1}, {0x7F7F7F00u, 0}};
    for (Case const& c : cases) {
        uint32_t header[4] = {0xAB01u, 0x00FEu, 0x1203u, c.countWord};
        // The entry holds two records whatever the count word says, so in the last two cases the
        // count alone makes the definition empty.
        datakit::Bytes entry = datakit::ParticleEntryRaw(header, {Marked(1), Marked(2)});
        ParticleEffectParameters d;
        d.loadFromBuffer(reinterpret_cast<char*>(entry.data()), static_cast<int>(entry.size()));
        SCOPED_TRACE(c.countWord);
        EXPECT_EQ(1, d.m_reserved0);
        EXPECT_EQ(-2, d.m_reserved1);
        EXPECT_EQ(3, d.m_reserved2);
        if (c.expected > 0) {
            ASSERT_EQ(c.expected, d.m_systemCount);
            ParticleParameters second = Marked(2);
            EXPECT_EQ(0, std::memcmp(&second, d.m_systems[1], sizeof second));  // word for word, in file order
        } else {
            EXPECT_EQ(0, d.m_systemCount);
            EXPECT_EQ(nullptr, d.m_systems);
        }
    }
}

TEST_F(ParticleDefinitionTest, ShortOrMissingEntryIsAnEmptyDefinitionThatNeverStarts) {
    datakit::Bytes full = datakit::ParticleEntry({Marked(1), Marked(2)});
    struct Case {
        char const* what;
        bool missing;
        // The size handed to the loader, not that of the buffer. The header is four 32-bit words,
        // so 16 bytes hold it exactly and 15 cut into its last word.
        int size;
    } const cases[] = {
        {"one byte short of its records", false, static_cast<int>(full.size()) - 1},
        {"header only", false, 16},
        {"short of its header", false, 15},
        {"missing", true, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleEffectParameters d;
        // A good load of one record comes first, so that stale records would show after the failed
        // one.
        datakit::Bytes old = datakit::ParticleEntry({Marked(3)});
        d.loadFromBuffer(reinterpret_cast<char*>(old.data()), static_cast<int>(old.size()));
        // Capturing starts after the good load, so the message can only come from the second one.
        LogCapture capture(LogCapture::kStdout);
        d.loadFromBuffer(c.missing ? nullptr : reinterpret_cast<char*>(full.data()), c.size);
        std::string log = capture.Text();
        EXPECT_NE(std::string::npos, log.find("empty definition")) << log;
        EXPECT_EQ(0, d.m_systemCount);  // the earlier records are gone too
        EXPECT_EQ(nullptr, d.m_systems);
        ParticleEffect effect;
        EXPECT_EQ(-1, effect.startEffect(7, &d, C3DVector(), 0.0f, 1.0f, true, -1));
        EXPECT_EQ(ParticleSystem::kPoolSize, FreeCount());
    }
}

TEST_F(ParticleDefinitionTest, ReloadReplacesTheRecordsAndRequestsEveryTexture) {
    // Has to be in place before the load, because loading is what requests the textures.
    game->m_textureMgr = new TextureMgr();  // the game object frees it
    ParticleParameters a = Marked(1), b = Marked(2), c = Marked(3);
    // Marked has also filled the id word, so the ids are set afterwards: 40, 40 and 41 make two
    // distinct textures from three records.
    a.m_textureId = 40;
    b.m_textureId = 40;
    c.m_textureId = 41;
    ParticleEffectParameters d;
    datakit::Bytes first = datakit::ParticleEntry({a, b, c});
    d.loadFromBuffer(reinterpret_cast<char*>(first.data()), static_cast<int>(first.size()));
    ASSERT_EQ(3, d.m_systemCount);
    EXPECT_EQ(2, game->m_textureMgr->GetTextureCount());  // a shared id is one texture

    // The first load's records are freed (the leak check at exit sees any left).
    datakit::Bytes second = datakit::ParticleEntry({c});
    d.loadFromBuffer(reinterpret_cast<char*>(second.data()), static_cast<int>(second.size()));
    ASSERT_EQ(1, d.m_systemCount);
    EXPECT_EQ(41, d.m_systems[0]->m_textureId);
}

// Every sample entry loads in full and starts; the explosions run three systems.
TEST_F(ParticleDefinitionTest, SampleEntriesLoadAndStart) {
    std::vector<datakit::Bytes> entries = datakit::sample::SampleParticleEntries();
    ASSERT_EQ(74u, entries.size());
    EXPECT_TRUE(entries[0].empty());
    // Entry 0 is empty and is skipped; from 1 on, the index of an entry is also the effect type it
    // is started with.
    for (int type = 1; type <= 73; ++type) {
        ParticleEffectParameters d;
        d.loadFromBuffer(reinterpret_cast<char*>(entries[type].data()), static_cast<int>(entries[type].size()));
        ASSERT_GT(d.m_systemCount, 0) << type;
        ParticleEffect e;
        ASSERT_EQ(1, e.startEffect(type, &d, C3DVector(), 0.0f, 1.0f, true, -1)) << type;
        for (int f = 0; f < 10; ++f) e.updateEffect(0.0f, 0.0f, nullptr, false, -1.0f);
        // Gives the systems back before d, whose records they were started from, goes out of scope
        // at the end of the pass.
        e.deallocateAll();
        if (type == 4) {
            EXPECT_EQ(3, d.m_systemCount);
        }
    }
    EXPECT_EQ(ParticleSystem::kPoolSize, FreeCount());
}

}  // namespace
