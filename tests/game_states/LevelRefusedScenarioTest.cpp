// A level whose actor definitions cannot be read, through the real event loop on the sample
// data set: the new game's level is refused while it loads, the menus come back with the
// message box over them, the save file is left as it was, and the message closes with a tap
// on its button. With the definitions intact the same road reaches the loaded level.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/Main.h"
#include "game/SaveFileFormat.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"
#include "game/gui/Menu.h"
#include "platform/ProgramEntry.h"
#include "platform/display/DisplayEGL.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/LoopTaps.h"
#include "tests/support/SampleDataRun.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/SampleActors.h"

namespace {

// Starts a new game through the event loop with a damaged or an intact definitions archive and
// records how far it gets. Run resets the shared record, seen, and drives the loop; before each
// poll OnTurn sends the taps that suit the game's state and notes what it finds. Once loading has
// begun, a return to the menus means the level was refused, while the ready state means it loaded.
// Damage has to be written before Run, and the tests judge the record after it.
const int kUnreadableText = 1900;
const int kPopupText = 2, kPopupClose = 3;  // popup layout: the text's item, the close area

// A file that cannot be opened gives an empty vector, just as an empty file does, so the test also
// requires the first reading of the save to be non-empty.
std::vector<uint8_t> ReadAll(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Little-endian: bytes 34 12 give 0x1234, and U32 takes its low half first.
uint32_t U16(datakit::Bytes const& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t U32(datakit::Bytes const& b, size_t at) { return U16(b, at) | (U16(b, at + 2) << 16); }

// Offset of a record's template id in a level-entity file.
size_t TemplateIdOffset(datakit::Bytes const& file, int record) {
    // With 2 templates of 3 and 1 parameters, the counts start at 2 + 4 = 6 and the number of
    // records stands at 6 + 4 + 16 = 26. With 6 records the offset table starts at 28 and has 7
    // entries of 4 bytes, so the record data starts at 56; record 5 has its offset at 48, counted
    // from 56.
    size_t at = 0;
    uint32_t templates = U16(file, at);
    at += 2 + 2 * templates;
    uint32_t params = 0;
    for (uint32_t t = 0; t < templates; ++t) params += U16(file, at + 2 * t);
    at += 2 * templates + 4 * params;
    uint32_t records = U16(file, at);
    at += 2;
    uint32_t recordOffset = U32(file, at + 4 * record);
    at += 4 * records + 4;
    return at + recordOffset;
}

// Light ink in a landscape rectangle of the last presented frame.
int LightPixels(int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; y += 2) {
        for (int x = x0; x < x0 + w; x += 2) {
            // Zeroed for each sample, so a read that writes nothing counts as dark. Every second
            // pixel is taken both ways: a 100 by 20 box gives 50 * 10 = 500 samples.
            uint8_t p[4] = {0, 0, 0, 0};
            DisplayEGL::ReadPresentedPixel(x, y, p);
            n += p[0] > 150 && p[1] > 140;
        }
    }
    return n;
}

struct Seen {
    bool loading = false, ready = false, backInMenus = false, closed = false, done = false;
    std::vector<uint8_t> saveAtLoad, saveAfter;
    int popupText = -1, inkShown = -1, inkClosed = -1;
    int turn = 0, state = -1, shownTurn = -1, closedTurn = -1;
};
Seen seen;

void OnTurn(Main& game) {
    int const turn = seen.turn;
    switch (game.m_state) {
    case GS_TITLE:
        Tap(turn - 5);
        break;
    case GS_MENUS: {
        if (!seen.loading) {
            if (!game.m_listFading) TapArea(game, game.m_guiScreen, game.m_firstRowArea, turn % 40 - 20);
            break;
        }
        seen.backInMenus = true;
        Menu* menu = game.m_menu;
        GUILevel* popup = game.GetGuiLevel(SCREEN_POPUP);
        if (menu == nullptr || popup == nullptr) break;
        int const x = popup->GetParamValue(kPopupText, GUILevel::PARAM_X);
        int const y = popup->GetParamValue(kPopupText, GUILevel::PARAM_Y);
        int const w = popup->GetParamValue(kPopupText, GUILevel::PARAM_W);
        int const h = popup->GetParamValue(kPopupText, GUILevel::PARAM_H);
        // The later steps count from the first turn the box is shown: ink and save are read at +15
        // and the close tap's count reaches 0 at +20, so the box is measured before that tap
        // closes it.
        if (seen.shownTurn < 0 && menu->GetPopupState() == Menu::POPUP_SHOWN) {
            seen.shownTurn = turn;
            seen.popupText = menu->GetPopupTextId();
        }
        // Measured once the menus' fade from black has ended.
        if (seen.shownTurn > 0 && turn == seen.shownTurn + 15) {
            seen.inkShown = LightPixels(x, y, w, h);
            seen.saveAfter = ReadAll(std::string(g_saveDirPath) + SaveFileFormat::kMainFileName);
        }
        if (seen.shownTurn > 0) TapArea(game, SCREEN_POPUP, kPopupClose, turn - seen.shownTurn - 20);
        if (seen.shownTurn > 0 && menu->GetPopupState() == Menu::POPUP_CLOSED && !seen.closed) {
            seen.closed = true;
            seen.closedTurn = turn;
        }
        // The same rectangle without the box gives the menus' own light pixels, the baseline for
        // the count taken while it was shown.
        if (seen.closed && turn == seen.closedTurn + 5) {
            seen.inkClosed = LightPixels(x, y, w, h);
            seen.done = true;
        }
        if (turn > 400) seen.done = true;
        break;
    }
    case GS_BRIEFING:
        Tap(turn - 10);
        break;
    case GS_LEVEL_LOADING:
        // Has to come before the flag is set: the save is read once, on the first loading turn, to
        // be compared with its bytes after the refusal.
        if (!seen.loading) seen.saveAtLoad = ReadAll(std::string(g_saveDirPath) + SaveFileFormat::kMainFileName);
        seen.loading = true;
        break;
    case GS_LEVEL_READY:
        seen.ready = true;
        seen.done = true;
        break;
    default:
        break;
    }
}

class LevelRefusedScenario : public SampleDataRun {
protected:
    void Run() {
        setenv("LANG", "en_US.UTF-8", 1);
        seen = Seen();
        LoopRun loop;
        loop.turns = 3000;
        loop.beforePoll = [](int) {
            Main* game = GetGame();
            if (game == nullptr || seen.done) return;
            if (game->m_state != seen.state) {
                seen.state = game->m_state;
                seen.turn = 0;
            }
            ++seen.turn;
            OnTurn(*game);
            if (seen.done) PushQuit();
        };
        ASSERT_EQ(0, RunLoop(loop));
    }
    // Puts the definitions archive in place of the sample's link.
    void WriteDefinitions(datakit::Bytes const& archive) {
        // Writing through the link would change the sample file behind it, so the link goes first
        // and WriteBin makes a new file.
        std::remove(m_dir.BinPath("cdef").c_str());
        m_dir.WriteBin("cdef", archive);
    }
};

TEST_F(LevelRefusedScenario, DamagedDefinitionsAreRefusedWithAMessageOverTheMenusAndTheSaveKept) {
    datakit::Bytes const definitions = datakit::SampleActorDefinitionsFile();
    datakit::Bytes const archive = datakit::Archive({datakit::Bytes{}, definitions});
    datakit::Bytes flipped = definitions;
    // XOR with a non-zero value always changes the byte, here the low byte of the template id in
    // records 0 and 5. Sizes and offsets stay as they were, so this case has to be caught by what
    // the records say.
    flipped[TemplateIdOffset(definitions, 0)] ^= 0x05;
    flipped[TemplateIdOffset(definitions, 5)] ^= 0x40;
    struct Case {
        char const* what;
        datakit::Bytes file;
    };
    Case const cases[] = {
        {"empty", datakit::Bytes{}},
        {"truncated", datakit::Bytes(archive.begin(), archive.begin() + archive.size() / 2)},
        {"two bytes flipped", datakit::Archive({datakit::Bytes{}, flipped})},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        WriteDefinitions(c.file);
        testing::internal::CaptureStderr();
        Run();
        std::string const log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(seen.loading) << "the new game's level began to load";
        EXPECT_FALSE(seen.ready);
        ASSERT_TRUE(seen.backInMenus);
        EXPECT_NE(std::string::npos, log.find("actor definitions cannot be read")) << "the cause is logged";
        EXPECT_EQ(kUnreadableText, seen.popupText) << "the message box over the menus";
        EXPECT_GT(seen.inkShown, seen.inkClosed + 20) << "its text drawn, gone once closed";
        EXPECT_TRUE(seen.closed) << "its button closes it";
        EXPECT_FALSE(seen.saveAtLoad.empty());
        EXPECT_EQ(seen.saveAtLoad, seen.saveAfter) << "the save file is untouched";
    }
}

// The control for the damaged cases: the same taps with the sample's own archive must reach the
// ready state, which ties the refusals to the definitions and not to the route.
TEST_F(LevelRefusedScenario, IntactDefinitionsLoadTheLevel) {
    Run();
    EXPECT_TRUE(seen.loading);
    EXPECT_TRUE(seen.ready) << "the level loaded and waits for the player";
    EXPECT_FALSE(seen.backInMenus);
}

}  // namespace
