// The controller's own files: the demo files unpacked once from "demodata", the price
// states and the update markers.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "promo/data/VitraGame.h"
#include "tests/promo/VitraFixture.h"
#include "tools/datakit/formats/CatalogueWriters.h"

namespace {
using datakit::Bytes;
using datakit::CatalogueDemoFile;

// Works on files in the test's folder alone, with the language, locale and number of languages set
// by hand instead of read from a file.
class CatalogueFilesTest : public VitraTest {
protected:
    void SetUp() override {
        VitraTest::SetUp();
        strcpy(cVitra::s_vitraDataLang, "EN");
        strcpy(cVitra::s_vitraDataLocale, "US");
        // The number of languages decides how many records a game has in "demodata": the icon,
        // then a title and a description for each language, so 1 + 2 x 2 = 5.
        cVitra::s_vitraDataLangs = 2;
    }
    void TearDown() override {
        // Static, so it would carry over into other tests.
        cVitra::s_vitraDataLangs = 0;
        VitraTest::TearDown();
    }
    // A missing file reads as empty text, so a comparison with expected content fails without a
    // separate check.
    std::string Read(std::string const& name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool Exists(std::string const& name) const { return std::ifstream(PathOf(name)).good(); }
    // Builds the five records in the order they are read: icon, EN title, EN description, DE
    // title, DE description. A title is the letter t and the language's first letter, "tE" or
    // "tD", so swapped languages would show; the descriptions are all alike.
    static std::vector<CatalogueDemoFile> Demo(std::string const& code) {
        std::vector<CatalogueDemoFile> files = {{code + "_icon.png", Bytes{1, 2, 3}}};
        for (char const* language : {"EN", "DE"}) {
            files.push_back({code + "_gametitle_" + language + ".txt", Bytes{'t', static_cast<uint8_t>(language[0])}});
            files.push_back({code + "_gamedescription_" + language + ".txt", Bytes{'d'}});
        }
        return files;
    }
};

TEST_F(CatalogueFilesTest, DemoFilesAreUnpackedOnceWithFiveRecordsAGameForTwoLanguages) {
    Write("demodata", datakit::CatalogueDemoData({Demo("SKRD"), Demo("STCD")}));
    m_vitra->UnpackDemoFiles();
    for (char const* code : {"SKRD", "STCD"}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(std::string("\x01\x02\x03"), Read(std::string(code) + "_icon.png"));
        EXPECT_EQ("tE", Read(std::string(code) + "_gametitle_EN.txt"));
        EXPECT_EQ("tD", Read(std::string(code) + "_gametitle_DE.txt"));
        EXPECT_EQ("d", Read(std::string(code) + "_gamedescription_DE.txt"));
    }
    // This file marks the unpacking as done.
    EXPECT_EQ("peace", Read("first_run"));

    // The second opening leaves "demodata" alone.
    Write("demodata", datakit::CatalogueDemoData({Demo("XXXD")}));
    m_vitra->UnpackDemoFiles();
    EXPECT_FALSE(Exists("XXXD_icon.png"));
}

TEST_F(CatalogueFilesTest, BadNamesAreSkippedAndTheRestUnpacked) {
    std::vector<CatalogueDemoFile> files = Demo("SKRD");
    // Records 1 to 3 get bad names: one that leaves the folder, one of 49 characters and one that
    // starts with a dot. The icon and the DE description keep theirs, so a good record is checked
    // on either side of the bad ones.
    files[1].name = "../x";
    files[2].name = std::string(49, 'n');
    files[3].name = ".hidden";
    Write("demodata", datakit::CatalogueDemoData({files, Demo("STCD")}));
    m_vitra->UnpackDemoFiles();
    EXPECT_TRUE(Exists("SKRD_icon.png"));
    EXPECT_FALSE(Exists("../x"));
    EXPECT_FALSE(Exists(std::string(49, 'n')));
    EXPECT_FALSE(Exists(".hidden"));
    EXPECT_TRUE(Exists("SKRD_gamedescription_DE.txt"));
    EXPECT_TRUE(Exists("STCD_gamedescription_DE.txt"));  // the next game stays aligned

    // A data length past the file ends the read: what came before is kept.
    Bytes cut = datakit::CatalogueDemoData({Demo("MYTD")});
    // The last record's data is the single byte of the DE description. Without it the announced
    // length runs past the end.
    cut.resize(cut.size() - 1);
    // While the marker exists nothing would be unpacked, and both checks below need a fresh run.
    remove(PathOf("first_run").c_str());
    Write("demodata", cut);
    m_vitra->UnpackDemoFiles();
    EXPECT_TRUE(Exists("MYTD_gamedescription_EN.txt"));
    EXPECT_FALSE(Exists("MYTD_gamedescription_DE.txt"));
}

TEST_F(CatalogueFilesTest, PriceStatesListEveryCodeAndMarkersSetTheNewMark) {
    std::vector<datakit::CatalogueConfigGame> games(3);
    char const* codes[3] = {"SKRL", "REEF", "IRBA"};
    for (int i = 0; i < 3; ++i) {
        games[static_cast<size_t>(i)].code = codes[i];
        games[static_cast<size_t>(i)].demoCode = "XXXX";
    }
    Write("VitraCFG_EN_US", datakit::CatalogueConfigFile(games, true));
    m_vitra->CreateGameEntries();
    m_vitra->ReadConfig();
    m_vitra->savePricesStates();
    // Each code is followed by one digit, 1 for a changed price and 0 otherwise, in the
    // configuration's order and with nothing between the entries.
    EXPECT_EQ("SKRL0REEF0IRBA0", Read("priceUpdate_EN_US"));
    EXPECT_FALSE(m_vitra->game(1)->m_new);

    // The marker a finished download leaves, with its own name as content.
    Write("REEF_EN.save", Bytes{'R', 'E', 'E', 'F', '_', 'E', 'N', '.', 's', 'a', 'v', 'e'});
    m_vitra->game(2)->m_priceUpdated = true;
    // The same call that writes the price states also looks for the markers: REEF gets its new
    // mark here, and SKRL, which has no marker, stays without one. The price change of IRBA
    // touches only its digit.
    m_vitra->savePricesStates();
    EXPECT_EQ("SKRL0REEF0IRBA1", Read("priceUpdate_EN_US"));
    EXPECT_FALSE(m_vitra->game(0)->m_new);
    EXPECT_TRUE(m_vitra->game(1)->m_new);
}

}
