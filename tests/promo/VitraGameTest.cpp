// Game entries on data-kit packs: the pack index, status, resources, screenshots, demo
// files, setters and the buy and video links.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/GLDispatch.h"
#include "promo/data/VitraGame.h"
#include "promo/gfx/UIImage.h"
#include "promo/gfx/VitraTexture.h"
#include "tests/promo/VitraFixture.h"
#include "tools/datakit/formats/CatalogueWriters.h"
#include "tools/datakit/formats/PngWriter.h"

namespace {
using datakit::Bytes;

// Builds a complete game record. The picture sizes matter to the tests: screenshots 0 and 1 are
// 240 by 160, so landscape, and 2 is 160 by 240, so portrait.
datakit::CatalogueGameRecord Record(std::string const& key) {
    datakit::CatalogueGameRecord r;
    r.splash = {key + ".splash", datakit::PngRgb(169, 255, std::vector<uint32_t>(169 * 255, 0x204060))};
    r.icon = {key + ".icon", datakit::PngRgba(63, 63, std::vector<uint32_t>(63 * 63, 0xFFFFFFFF))};
    r.name = "Deep Reef";
    r.shortName = "Reef";
    r.description = "Dive into a living coral reef.";
    r.screenshots[0] = {key + ".s0", datakit::PngRgb(240, 160, std::vector<uint32_t>(240 * 160, 1))};
    r.screenshots[1] = {key + ".s1", datakit::PngRgb(240, 160, std::vector<uint32_t>(240 * 160, 2))};
    r.screenshots[2] = {key + ".s2", datakit::PngRgb(160, 240, std::vector<uint32_t>(160 * 240, 3))};
    return r;
}

class VitraGameTest : public VitraTest {
protected:
    // Runs on top of the controller from the base class, then fixes the language, game and version
    // strings, from which names like REEF_EN.VTR and several link fields are made.
    void SetUp() override {
        VitraTest::SetUp();
        GLDispatchInstallNull();
        strcpy(cVitra::s_vitraDataLang, "EN");
        strcpy(cVitra::s_vitraDataGame, "CORV");
        strcpy(cVitra::s_vitraDataVersion, "1.0.5");
        m_game = new (VITRA_TAG) VitraGame();
        m_game->SetCode("REEF");
        m_game->SetDemoCode("XXXX");
        // List i gets the priority i + 1, so lists 0 to 3 hold 1 to 4. Values above 0 in lists 1
        // to 3 make the game ranked, which lets LoadRes read the splash.
        for (int i = 0; i < 4; ++i) m_game->SetPriority(i + 1, i);
    }
    // Undoes the set-up in reverse, so the game goes while the null GL table and the controller
    // are still there. The pack index is static and would otherwise carry over to the next test.
    void TearDown() override {
        delete m_game;
        VitraGame::FreePackIndex();
        GLDispatchReset();
        VitraTest::TearDown();
    }
    // Stores the same record under each name, then reads the index. The position in the list is
    // the pack index: with OTHER_EN.VTR first, REEF_EN.VTR gets 1.
    void Pack(std::vector<std::string> const& names) {
        std::vector<std::pair<std::string, datakit::CatalogueGameRecord>> entries;
        for (std::string const& n : names) entries.emplace_back(n, Record("k"));
        Write("textures", datakit::CatalogueTexturesPack(entries));
        VitraGame::ReadPackIndex();
    }
    VitraGame* m_game = nullptr;
};
}

TEST_F(VitraGameTest, StatusFromThePackAndDownloadedFiles) {
    Pack({"OTHER_EN.VTR", "REEF_EN.VTR", "ABCDEFGHIJK.VTR"});
    ASSERT_EQ(3, VitraGame::s_packCount);
    // Only the short name: available, up to date, the name kept.
    m_game->CheckForStatus();
    EXPECT_TRUE(m_game->IsAvailable());
    EXPECT_TRUE(m_game->IsUpToDate());
    // The game was given just the code REEF; the check joins it with the language EN, finds the
    // result in the pack and stores it.
    EXPECT_STREQ("REEF_EN.VTR", m_game->GetFileName());
    EXPECT_EQ(1, m_game->PackIndex());
    // A 15-character name matches although the file holds no terminator.
    EXPECT_EQ(2, VitraGame::PackIndexForFile("ABCDEFGHIJK.VTR"));
    EXPECT_EQ(-1, VitraGame::PackIndexForFile("abcdefghijk.VTR"));
    VitraGame named;
    named.SetFileName("ABCDEFGHIJK.VTR");
    named.CheckForStatus();
    EXPECT_TRUE(named.IsAvailable());
    // A file name set beforehand asks for that very file. Found in the pack alone, the game is
    // usable but not up to date.
    EXPECT_FALSE(named.IsUpToDate());
    // A downloaded file of that name wins over the pack.
    Write("ABCDEFGHIJK.VTR", datakit::CatalogueGameFile(Record("d")));
    named.CheckForStatus();
    EXPECT_TRUE(named.IsAvailable());
    EXPECT_TRUE(named.IsUpToDate());
    EXPECT_EQ(-1, named.PackIndex());
    // Nowhere: unavailable, and every priority reads 0.
    VitraGame absent;
    absent.SetCode("NONE");
    absent.SetPriority(7, 1);
    absent.CheckForStatus();
    EXPECT_FALSE(absent.IsAvailable());
    EXPECT_EQ(0, absent.GetPriority(1));
    EXPECT_EQ(2, m_game->GetPriority(1));
}

TEST_F(VitraGameTest, TheNameWithLocaleComesFirst) {
    Pack({"REEF_EN.VTR", "REEF_EN_US.VTR"});
    m_game->CheckForStatus();
    // The name with the country wins although it stands second in the pack: the order of the names
    // tried decides, not the order of the entries.
    EXPECT_STREQ("REEF_EN_US.VTR", m_game->GetFileName());
    EXPECT_EQ(1, m_game->PackIndex());
}

TEST_F(VitraGameTest, BadPacksLeaveGamesUnavailable) {
    // No pack at all.
    VitraGame::ReadPackIndex();
    EXPECT_EQ(0, VitraGame::s_packCount);
    m_game->CheckForStatus();
    EXPECT_FALSE(m_game->IsAvailable());
    m_game->LoadRes();
    EXPECT_FALSE(m_game->HasResourcesLoaded());
    VitraGame::FreePackIndex();
    // A count larger than the file, and an entry whose record lies past the end.
    Write("textures", datakit::CatalogueTexturesPackRaw(1000, {{"REEF_EN.VTR", 23}}, Bytes(10, 0)));
    VitraGame::ReadPackIndex();
    EXPECT_EQ(0, VitraGame::s_packCount);
    VitraGame::FreePackIndex();
    Write("textures", datakit::CatalogueTexturesPackRaw(1, {{"REEF_EN.VTR", 5000}}, Bytes(10, 0)));
    VitraGame::ReadPackIndex();
    EXPECT_EQ(1, VitraGame::s_packCount);
    // The count of 1 fits the file, so the index is kept. The lookup turns down the entry itself,
    // whose offset 5000 lies beyond the end of this short file.
    EXPECT_EQ(-1, VitraGame::PackIndexForFile("REEF_EN.VTR"));
    VitraGame::FreePackIndex();
    // A record whose text runs past the end of the file: nothing loaded, unavailable.
    Bytes record = datakit::CatalogueGameFile(Record("c"));
    // Keeps both pictures with the 5 bytes in front of each, and 6 bytes more, so the cut falls
    // into the texts behind the icon.
    Bytes const head(record.begin(), record.begin() + static_cast<long>(5 + Record("c").splash.png.size() + 5 +
                                                                         Record("c").icon.png.size() + 6));
    Write("REEF_EN.VTR", head);
    m_game->SetFileName("REEF_EN.VTR");
    m_game->CheckForStatus();
    // The check goes by the file's presence, not its contents, so a damaged file stays available
    // until LoadRes reads it.
    ASSERT_TRUE(m_game->IsAvailable());
    m_game->LoadRes();
    EXPECT_FALSE(m_game->HasResourcesLoaded());
    EXPECT_FALSE(m_game->IsAvailable());
    // Both pictures were whole in the file, yet neither is offered: a record is taken as a whole
    // or not at all.
    EXPECT_EQ(nullptr, m_game->GetIcon());
    EXPECT_EQ(nullptr, m_game->GetSplash());
    EXPECT_EQ(nullptr, m_game->GetName());
}

TEST_F(VitraGameTest, ADownloadedPackageStartingWithOtherThanZeroIsUnusable) {
    // The bytes behind the first one stay intact, so that byte alone makes LoadRes turn the
    // package down.
    Bytes package = datakit::CatalogueGameFile(Record("p"));
    package[0] = 1;
    Write("REEF_EN.VTR", package);
    m_game->SetFileName("REEF_EN.VTR");
    m_game->CheckForStatus();
    ASSERT_TRUE(m_game->IsAvailable());
    m_game->LoadRes();
    EXPECT_FALSE(m_game->IsAvailable());
    EXPECT_FALSE(m_game->IsUpToDate());
    EXPECT_FALSE(m_game->HasResourcesLoaded());
    EXPECT_EQ(nullptr, m_game->GetIcon());
}

TEST_F(VitraGameTest, ResourcesSplashOnlyForRankedGamesAndScreenshots) {
    Pack({"REEF_EN.VTR"});
    m_game->CheckForStatus();
    m_game->LoadRes();
    ASSERT_TRUE(m_game->HasResourcesLoaded());
    ASSERT_NE(nullptr, m_game->GetSplash());
    EXPECT_EQ(169.0f, m_game->GetSplash()->width);
    EXPECT_FALSE(m_game->GetSplash()->isLandScape());
    ASSERT_NE(nullptr, m_game->GetIcon());
    EXPECT_EQ(63, m_game->GetIcon()->width);
    EXPECT_EQ(std::wstring(L"Deep Reef"), m_game->GetName());
    EXPECT_EQ(std::wstring(L"Reef"), m_game->GetShortName());
    EXPECT_EQ(std::wstring(L"Dive into a living coral reef."), m_game->GetDescription());
    EXPECT_EQ(2, m_game->DemoFilesState());  // "XXXX": no demo, never looked for
    m_game->LoadScreenshots();
    ASSERT_TRUE(m_game->HasScreenshotsLoaded());
    EXPECT_TRUE(m_game->IsLandscape(0));
    EXPECT_TRUE(m_game->IsLandscape(1));
    EXPECT_FALSE(m_game->IsLandscape(2));
    EXPECT_EQ(160, m_game->GetScreenshot(2)->width);
    m_game->ReleaseScreenshots();
    EXPECT_FALSE(m_game->HasScreenshotsLoaded());
    EXPECT_EQ(nullptr, m_game->GetScreenshot(0));

    VitraGame unranked;
    unranked.SetCode("REEF");
    unranked.SetDemoCode("XXXX");
    // Lists 1 to 3 get 0 and list 0 gets 5. List 0 does not count as a rank, so LoadRes leaves out
    // the splash but still reads the icon and the texts.
    for (int i = 1; i < 4; ++i) unranked.SetPriority(0, i);
    unranked.SetPriority(5, 0);
    unranked.CheckForStatus();
    unranked.LoadRes();
    EXPECT_TRUE(unranked.HasResourcesLoaded());
    EXPECT_EQ(nullptr, unranked.GetSplash());
    EXPECT_NE(nullptr, unranked.GetIcon());
    EXPECT_EQ(std::wstring(L"Reef"), unranked.GetShortName());
}

TEST_F(VitraGameTest, DemoFilesAreLoadedOnlyWhenAllThreeExist) {
    Pack({"REEF_EN.VTR"});
    m_game->SetDemoCode("REED");
    m_game->CheckForStatus();
    Write("REED_icon.png", datakit::PngRgb(63, 63, std::vector<uint32_t>(63 * 63, 0xAA0000)));
    Write("REED_gametitle_EN.txt", datakit::Utf16TextFile("Deep Reef Demo"));
    EXPECT_FALSE(m_game->hasDemoAndFilesSlow());
    m_game->LoadRes();
    // State 2 means no usable demo files, be it for the code XXXX or, as here, for a missing
    // description; state 1 means that the three were loaded.
    EXPECT_EQ(2, m_game->DemoFilesState());
    EXPECT_EQ(nullptr, m_game->GetDemoIcon());

    // A new entry is needed because m_game holds its state 2 from the time before the third file
    // was written.
    VitraGame demo;
    demo.SetCode("REEF");
    demo.SetDemoCode("REED");
    demo.CheckForStatus();
    Write("REED_gamedescription_EN.txt", datakit::Utf16TextFile("Two dives for free."));
    EXPECT_TRUE(demo.hasDemo());
    demo.LoadRes();
    EXPECT_EQ(1, demo.DemoFilesState());
    EXPECT_TRUE(demo.hasDemoAndFiles());
    ASSERT_NE(nullptr, demo.GetDemoIcon());
    EXPECT_EQ(std::wstring(L"Deep Reef Demo"), demo.GetDemoTitle());
    EXPECT_EQ(std::wstring(L"Two dives for free."), demo.GetDemoDescription());
}

TEST_F(VitraGameTest, SettersTakeOnlyWellFormedValues) {
    VitraGame g;
    // One object takes the rows in order, so a refused value shows the last accepted one. After Q,
    // a fifth character, a slash, an empty text, a percent sign and null each leave Q in place,
    // for the demo code too.
    struct { char const* code; char const* kept; } const codes[] = {
        {"AB12", "AB12"}, {"a-_Z", "a-_Z"}, {"Q", "Q"}, {"ABCDE", "Q"}, {"AB/C", "Q"}, {"", "Q"}, {"A%s", "Q"},
        {nullptr, "Q"}};
    for (auto const& c : codes) {
        g.SetCode(c.code);
        EXPECT_STREQ(c.kept, g.GetCode()) << (c.code ? c.code : "null");
        g.SetDemoCode(c.code);
        EXPECT_STREQ(c.kept, g.GetDemoCode());
    }
    g.SetMD5("0123456789abcdef0123456789abcde");
    EXPECT_STREQ("", g.GetMD5());
    g.SetMD5("0123456789abcdef0123456789abcdef");
    EXPECT_STREQ("0123456789abcdef0123456789abcdef", g.GetMD5());
    // One character is too short and 16 are too long, so the name stays empty; the status test
    // uses 15.
    g.SetFileName("A");
    g.SetFileName("ABCDEFGHIJKLMNOP");
    EXPECT_STREQ("", g.GetFileName());
    g.SetFileName("AB");
    EXPECT_STREQ("AB", g.GetFileName());
    // A text of 255 characters is refused, not cut; 254 still fit.
    g.SetURL(std::string(255, 'u').c_str());
    g.SetURL(nullptr);
    EXPECT_STREQ("", g.GetURL());
    g.SetURL(std::string(254, 'u').c_str());
    EXPECT_EQ(254u, strlen(g.GetURL()));
    g.SetPrices("2.99", nullptr);
    EXPECT_STREQ("2.99", g.GetPrice());
    EXPECT_EQ(nullptr, g.GetDemoPrice());
}

TEST_F(VitraGameTest, LinksNameTheListsCodeAndTheDevice) {
    std::string const id = "0123456789abcdef0123456789abcdef01234567";
    // Both links end in the identifier from this file, so it must be written and closed before the
    // first link is opened.
    FILE* f = fopen((m_dir.path() + "deviceid.txt").c_str(), "wb");
    ASSERT_NE(nullptr, f);
    fputs(id.c_str(), f);
    fclose(f);
    m_game->SetDemoCode("REED");
    // The request record is static; resetting the count makes the final check for 2 cover this
    // test's links alone.
    cVitra::s_lastUrlRequest.count = 0;
    m_game->OpenBuyLink(nullptr);
    std::string const host = cVitra::s_redirectServer;
    EXPECT_EQ(host + "/redir/?from=CORV&op=PALM&pp=1&game=REEF&ver=1.0.5&lg=EN&country=US&d=Palm_Pre&f=1.0&udid=" + id,
              cVitra::s_lastUrlRequest.url);
    EXPECT_TRUE(cVitra::s_lastUrlRequest.buy);
    EXPECT_EQ(11, cVitra::s_lastUrlRequest.kind);
    // With table 0 the buy link named the full game REEF although a demo code was set. Table 1
    // switches the video link to REED.
    m_vitra->m_catalogueTable = 1;  // the demo list
    m_game->OpenVideoLink(nullptr);
    EXPECT_EQ(host + "/redir/?from=CORV&op=PALM&game=REED&t=video&ver=1.0.5&lg=EN&country=US&d=Palm_Pre&f=1.0&udid=" + id,
              cVitra::s_lastUrlRequest.url);
    EXPECT_FALSE(cVitra::s_lastUrlRequest.buy);
    EXPECT_EQ(12, cVitra::s_lastUrlRequest.kind);
    EXPECT_EQ(2, cVitra::s_lastUrlRequest.count);
}
