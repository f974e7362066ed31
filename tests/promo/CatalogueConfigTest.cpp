// The configuration reader on data-kit files: both variants, the "US" values, the
// no-rating rules, the previous configuration's pass and the limits of a bad file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "promo/data/VitraGame.h"
#include "tests/promo/VitraFixture.h"
#include "tools/datakit/formats/CatalogueWriters.h"

namespace {
using datakit::Bytes;
using datakit::CatalogueConfigGame;

// Builds an entry whose integer lists differ in their US values, so that a mix-up shows: list 0
// gives 120 votes, list 1 a rating of 7, and list 5 holds the price. The URL and file name are
// left for the reader to derive.
CatalogueConfigGame Game(std::string const& code, std::string const& price = "US:$2.99;") {
    CatalogueConfigGame g;
    g.code = code;
    g.demoCode = "XXXX";
    g.priorities[0] = 1;
    g.priorities[2] = 2;
    g.lists[0] = "GB:3;US:120;";
    g.lists[1] = "US:7;";
    g.lists[5] = price;
    g.md5 = std::string(32, 'a');
    return g;
}

class CatalogueConfigTest : public VitraTest {
protected:
    // The language and locale must be set before a read: they match the "EN_US" in the downloaded
    // file's name and the "US" key looked up in the lists. The game entries are created here
    // because no test creates its own.
    void SetUp() override {
        VitraTest::SetUp();
        strcpy(cVitra::s_vitraDataLang, "EN");
        strcpy(cVitra::s_vitraDataLocale, "US");
        m_vitra->CreateGameEntries();
    }
    // Writes the variant that carries a version text; Downloaded writes the one without. A test
    // may write both, and ReadConfig then takes the downloaded file.
    void Default(std::vector<CatalogueConfigGame> const& games, std::string const& version = "v1.4.0") {
        Write("VitraConfig", datakit::CatalogueConfigFile(games, false, version));
    }
    void Downloaded(std::vector<CatalogueConfigGame> const& games) {
        Write("VitraCFG_EN_US", datakit::CatalogueConfigFile(games, true));
    }
    VitraGame* G(int i) { return m_vitra->game(i); }
};

TEST_F(CatalogueConfigTest, DefaultIsReadWithU32NumbersAndDownloadedWithU16) {
    std::vector<CatalogueConfigGame> games = {Game("SKRL"), Game("REEF")};
    // REEF brings its own link and file name, which must be kept as given. IRBA below has neither,
    // so its file name is made from its code and language, and its URL from that name.
    games[1].url = "http://packages.test/REEF.VTR";
    games[1].fileName = "REEF_EN.VTR";
    Default(games);
    m_vitra->ReadConfig();
    ASSERT_EQ(2, m_vitra->gameCount());
    EXPECT_STREQ("REEF", G(1)->GetCode());
    EXPECT_EQ(120, G(1)->m_votes);  // the lists are read; the mark hides them
    EXPECT_TRUE(G(1)->m_noRating);
    EXPECT_STREQ("$2.99", G(1)->GetPrice());
    EXPECT_STREQ("http://packages.test/REEF.VTR", G(1)->GetURL());
    EXPECT_STREQ("REEF_EN.VTR", G(1)->GetFileName());

    // The default file is still there, so three games instead of two show that the downloaded one
    // was read.
    games.push_back(Game("IRBA"));
    Downloaded(games);
    m_vitra->ReadConfig();
    ASSERT_EQ(3, m_vitra->gameCount());
    EXPECT_STREQ("IRBA", G(2)->GetCode());
    EXPECT_EQ(7, G(2)->m_rating);
    EXPECT_FALSE(G(2)->m_noRating);
    EXPECT_STREQ("IRBA_EN.VTR", G(2)->GetFileName());
    EXPECT_STREQ("http://127.0.0.1/VitraPackages/PALM/IRBA_EN.VTR", G(2)->GetURL());
}

TEST_F(CatalogueConfigTest, AnotherVersionTextGivesAnEmptyCatalogue) {
    Default({Game("SKRL")}, "v1.3.9");
    m_vitra->ReadConfig();
    EXPECT_EQ(0, m_vitra->gameCount());
}

TEST_F(CatalogueConfigTest, OnlyAFilledUsPairGivesThePrice) {
    struct Case {
        // The key must match whole, so "USA" does not count as "US", and a pair with an empty key
        // is stepped over. An empty value gives no price rather than an empty text.
        char const* list;
        char const* price;
    } const cases[] = {
        {"GB:199;US:299;", "299"}, {"US:;GB:199;", nullptr}, {"", nullptr}, {"GB:1;", nullptr}, {":5;US:7;", "7"},
        {"USA:1;US:2;", "2"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.list);
        // The same game entry is filled again in each round, so the null price after the round
        // that gave "299" also shows that a read drops the earlier price.
        Downloaded({Game("SKRL", c.list)});
        m_vitra->ReadConfig();
        ASSERT_EQ(1, m_vitra->gameCount());
        if (c.price == nullptr) {
            EXPECT_EQ(nullptr, G(0)->GetPrice());
        } else {
            EXPECT_STREQ(c.price, G(0)->GetPrice());
        }
    }
}

TEST_F(CatalogueConfigTest, NoRatingWhenAllFourIntegerListsAreEmpty) {
    CatalogueConfigGame bare = Game("SKRL");
    // The price in list 5 is still filled: it does not count as a rating.
    bare.lists[0] = bare.lists[1] = "";
    CatalogueConfigGame demoOnly = bare;
    demoOnly.code = "REEF";
    // One filled list among the four is enough to clear the mark, here the one for the demo's
    // rating.
    demoOnly.lists[3] = "US:4;";
    Downloaded({bare, demoOnly});
    m_vitra->ReadConfig();
    EXPECT_TRUE(G(0)->m_noRating);
    EXPECT_EQ(0, G(0)->m_votes);
    EXPECT_FALSE(G(1)->m_noRating);
    EXPECT_EQ(4, G(1)->m_demoRating);
}

TEST_F(CatalogueConfigTest, ACountOfZeroEndsTheReadAndOver100Keeps100) {
    // The first two bytes are the 16-bit count; the letters after it must not be taken for a game.
    Bytes zero = {0, 0, 'S', 'K', 'R', 'L'};
    Write("VitraCFG_EN_US", zero);
    m_vitra->ReadConfig();
    EXPECT_EQ(0, m_vitra->gameCount());

    std::vector<CatalogueConfigGame> many;
    // The codes run from G0 to G100, so the last one kept is G99 and G100 is dropped.
    for (int i = 0; i < 101; ++i) many.push_back(Game("G" + std::to_string(i)));
    Downloaded(many);
    m_vitra->ReadConfig();
    EXPECT_EQ(100, m_vitra->gameCount());
    EXPECT_STREQ("G99", G(99)->GetCode());
}

TEST_F(CatalogueConfigTest, ALongListIsSteppedOverAndTheNextFieldStaysAligned) {
    CatalogueConfigGame g = Game("SKRL");
    g.lists[0] = std::string(1990, 'x') + "US:1234;";  // 1,998 bytes: past the read buffer
    Downloaded({g, Game("REEF")});
    m_vitra->ReadConfig();
    ASSERT_EQ(2, m_vitra->gameCount());
    // The votes stay 0 although the list ends in a US pair: an oversized list is not read in part.
    // The rating, the price and the second game then prove that the position moved on by the full
    // length.
    EXPECT_EQ(0, G(0)->m_votes);
    EXPECT_EQ(7, G(0)->m_rating);
    EXPECT_STREQ("$2.99", G(0)->GetPrice());
    EXPECT_STREQ("REEF", G(1)->GetCode());
}

TEST_F(CatalogueConfigTest, ALengthByteOf128OrMoreOrAShortFileEndsTheReadKeepingEarlierGames) {
    CatalogueConfigGame bad = Game("REEF");
    // As a signed byte, 200 is 200 - 256 = -56.
    bad.url = std::string(200, 'u');  // length byte 200: negative as a signed byte
    // The bad entry stands in the middle because the read stops there: IRBA is lost as well,
    // although its own data is good.
    Default({Game("SKRL"), bad, Game("IRBA")});
    m_vitra->ReadConfig();
    EXPECT_EQ(1, m_vitra->gameCount());

    Bytes cut = datakit::CatalogueConfigFile({Game("SKRL"), Game("REEF")}, true);
    // The missing bytes belong to the last game, REEF, which is dropped whole instead of being
    // kept half filled.
    cut.resize(cut.size() - 3);
    Write("VitraCFG_EN_US", cut);
    m_vitra->ReadConfig();
    EXPECT_EQ(1, m_vitra->gameCount());
}

TEST_F(CatalogueConfigTest, GamesWithABadCodeOrDemoCodeAreLeftOut) {
    // Codes become part of file names such as "IRBA_EN.VTR", so dots and slashes would change the
    // path.
    CatalogueConfigGame dots = Game("../a");
    CatalogueConfigGame slash = Game("A/B");
    CatalogueConfigGame demo = Game("MYTI");
    demo.demoCode = "X.X";
    // A rejected game does not end the read or leave a gap: the two good ones land at indexes 0
    // and 1.
    Downloaded({dots, Game("SKRL"), slash, demo, Game("REEF")});
    m_vitra->ReadConfig();
    ASSERT_EQ(2, m_vitra->gameCount());
    EXPECT_STREQ("SKRL", G(0)->GetCode());
    EXPECT_STREQ("REEF", G(1)->GetCode());
}

TEST_F(CatalogueConfigTest, ThePreviousDefaultConfigurationClearsPriceUpdatedForGamesItPriced) {
    Default({Game("SKRL"), Game("REEF", "GB:1;")});
    m_vitra->ReadConfig();
    // Both flags are set by hand, so that a cleared one can only come from the call below.
    G(0)->m_priceUpdated = G(1)->m_priceUpdated = true;
    m_vitra->setPriceUpdatedValues();
    EXPECT_FALSE(G(0)->m_priceUpdated);
    EXPECT_TRUE(G(1)->m_priceUpdated);  // no US price in the old file

    // A moved-aside downloaded file has no version text: it changes nothing.
    Write("VitraCFG_EN_US_old", datakit::CatalogueConfigFile({Game("REEF")}, true));
    // SKRL still has a US price in "VitraConfig", so its flag would be cleared again if that file
    // were used while the moved-aside one exists.
    G(0)->m_priceUpdated = true;
    m_vitra->setPriceUpdatedValues();
    EXPECT_TRUE(G(0)->m_priceUpdated);
}

}
