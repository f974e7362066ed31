// The options list, the game settings page and the visuals page driven through the GUI
// screens over small layouts: the pages the options open, the switches of the hidden
// sequence in game, the two sliders' knob placement and relative drags, the switches and
// their disabled states.
#include <gtest/gtest.h>

#include <cstring>

#include "game/menus/MenuIds.h"
#include "game/sound/SoundIds.h"
#include "gui/HudFixture.h"

namespace {

using datakit::GraphItem;
using datakit::TextBox;
using datakit::TouchArea;

const int kBarX = 100, kBarW = 200, kBarY = 236;

// Options (10 and 11): arrows 0, 1, the drag band 2, rows from area 3, the back button, then
// the drag clip.
std::vector<datakit::GuiItem> OptionsLayout(int rows) {
    std::vector<datakit::GuiItem> items = {GraphItem(450, 60, 5, 1, -1, 0), GraphItem(450, 236, 5, 1, -1, 0),
                                           TextBox(50, 56, 380, 204)};
    for (int i = 0; i < rows; ++i) items.push_back(TouchArea(60, 56 + 40 * i, 360, 38, 2));
    items.push_back(TouchArea(180, 272, 120, 38, 2));
    items.push_back(TextBox(50, 56, 380, 204));
    return items;
}

// A slider page: filled bar 0, track 1, knob 2, entry texts from 3, the range item, the
// entry areas from firstArea with the knob's area among them, the back button last.
std::vector<datakit::GuiItem> SliderLayout(int firstArea, int knobArea, int areas, int barW = kBarW) {
    std::vector<datakit::GuiItem> items = {GraphItem(kBarX, kBarY, 5, 1, -1, 0), GraphItem(kBarX, kBarY, 5, 2),
                                           GraphItem(kBarX, kBarY, 5, 3)};
    while (static_cast<int>(items.size()) < firstArea - 1) items.push_back(TextBox(60, 20, 360, 20));
    items.push_back(TextBox(kBarX, 0, barW, 1));  // the range
    for (int a = firstArea; a < firstArea + areas - 1; ++a) {
        if (a == knobArea) {
            items.push_back(TouchArea(kBarX - 20, kBarY - 14, 40, 44, 1));
        } else {
            items.push_back(TouchArea(60, 30 + 30 * (a - firstArea), 360, 28, 1));
        }
    }
    items.push_back(TouchArea(180, 272, 120, 38, 2));
    return items;
}

class OptionsPagesTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        SetLayout(SCREEN_OPTIONS, OptionsLayout(7));
        SetLayout(SCREEN_GAME_SETTINGS, SliderLayout(10, 15, 7));
        SetLayout(SCREEN_VISUALS, SliderLayout(7, 7, 4));
        game->m_state = GS_MENUS;
        game->m_difficulty = 0;
        game->m_multiplayerMode = 0;
    }
    void Frame() {
        Begin();
        game->UpdateGUI(game->m_guiScreen);
        End();
    }
    void Open(int menu, int screen) {
        game->m_menu->ResetMenu();
        game->m_menu->PushMenu(menu, screen, -1);
        game->m_listFading = 0;
    }
    // The entry on `area` acts as after a tap whose pressed look has played.
    void Act(int area) {
        game->m_pressedArea = area;
        game->m_pressedAnimDone = true;
        Frame();
    }
    int KnobX(int screen) { return L(screen)->GetParamValue(2, GUILevel::PARAM_X); }
    int Param(int screen, int item, int p) { return L(screen)->GetParamValue(item, p); }
    // A drag of the first finger from (x0, y) by dx, then the lift, and the frames in which a
    // release on an entry area is shown and answered.
    void DragBy(int x0, int y, int dx) {
        Press(0, x0, y);
        Frame();
        Drag(0, x0 + dx / 2, y);
        Frame();
        Drag(0, x0 + dx, y);
        Frame();
        Release(0, x0 + dx, y);
        Frame();
        game->m_pressedAnimDone = true;
        Frame();
        Frame();
    }
};

TEST_F(OptionsPagesTest, FrontEndOptionsPushTheirPagesAndBackPops) {
    struct Case {
        int area, menu, screen;
    } const cases[] = {
        {3, MENU_ID_CONFIRM_RESET_SAVE, SCREEN_CONFIRM}, {4, MENU_ID_SOUND, SCREEN_SOUND},
        {5, MENU_ID_CONTROLS, SCREEN_PAGED},             {6, MENU_ID_GAME_SETTINGS, SCREEN_GAME_SETTINGS},
        {7, MENU_ID_VISUALS, SCREEN_VISUALS},            {8, MENU_ID_LANGUAGE, SCREEN_LANGUAGE},
        {9, MENU_ID_CONFIRM_DEFAULTS, SCREEN_CONFIRM},
    };
    for (Case const& c : cases) {
        Open(MENU_ID_OPTIONS, SCREEN_OPTIONS);
        int starts = SoundStarts();
        Act(c.area);
        EXPECT_EQ(game->m_currentMenu, c.menu) << "area " << c.area;
        EXPECT_EQ(game->m_guiScreen, c.screen) << "area " << c.area;
        EXPECT_EQ(SoundStarts(), starts + 1);
    }
    // The back button pops to where the options were opened from.
    game->m_menu->ResetMenu();
    game->m_menu->PushMenu(MENU_ID_MAIN, SCREEN_MAIN_MENU, -1);
    game->m_menu->PushMenu(MENU_ID_OPTIONS, SCREEN_OPTIONS, -1);
    game->m_listFading = 0;
    Act(10);
    EXPECT_EQ(game->m_guiScreen, SCREEN_MAIN_MENU);

    // A real tap marks the entry first and acts once its press was shown; nothing acts
    // during the list fade-in.
    Open(MENU_ID_OPTIONS, SCREEN_OPTIONS);
    game->m_listFading = 1;
    Press(0, 200, 56 + 40 * 3 + 10);
    Frame();
    Release(0, 200, 56 + 40 * 3 + 10);
    Frame();
    EXPECT_EQ(game->m_currentMenu, MENU_ID_OPTIONS);
}

class InGameOptionsTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        SetLayout(SCREEN_OPTIONS_IN_GAME, OptionsLayout(10));
        game->m_state = GS_PAUSE;
    }
    void Open() {
        game->m_menu->ResetMenu();
        game->m_menu->PushMenu(MENU_ID_OPTIONS_IN_GAME, SCREEN_OPTIONS_IN_GAME, -1);
        game->m_listFading = 0;
    }
    int Entry(int index) { return Main::MENU_ITEMS[MENU_ID_OPTIONS_IN_GAME][index]; }
    void Act(int area) {
        game->m_pressedArea = area;
        game->m_pressedAnimDone = true;
        game->UpdateGUI(game->m_guiScreen);
    }
};

TEST_F(InGameOptionsTest, SequenceSwitchesShowOnlyInSinglePlayerAndReachThePlayer) {
    const int hiddenBits = Main::MENU_DISABLED | Main::MENU_HIDDEN;
    struct Case {
        bool cheat;
        int mode;
        bool shown;
    } const cases[] = {{false, 0, false}, {true, 1, false}, {true, 2, false}, {true, 0, true}};
    for (Case const& c : cases) {
        game->m_cheatActive = c.cheat;
        game->m_multiplayerMode = c.mode;
        Open();
        EXPECT_EQ((Entry(4) & hiddenBits) == 0, c.shown) << c.cheat << " " << c.mode;
        EXPECT_EQ((Entry(5) & hiddenBits) == 0, c.shown) << c.cheat << " " << c.mode;
    }
    // A hidden entry is not touchable.
    game->m_multiplayerMode = 0;
    game->m_cheatActive = false;
    Open();
    Act(7);
    EXPECT_FALSE(game->m_invulnerable);

    game->m_cheatActive = true;
    Open();
    Act(7);  // 257: the player picks the flag up at once
    EXPECT_TRUE(game->m_invulnerable);
    EXPECT_TRUE(soldier->m_invulnerable);
    EXPECT_EQ(game->m_pressedArea, -1);
    Act(7);
    EXPECT_FALSE(soldier->m_invulnerable);
    Act(8);  // 259
    EXPECT_TRUE(game->m_allWeapons);
    Act(8);
    EXPECT_FALSE(game->m_allWeapons);
    EXPECT_EQ(game->m_currentMenu, MENU_ID_OPTIONS_IN_GAME);
}

TEST_F(OptionsPagesTest, SensitivityKnobMapsTheEndsAndTheDefaultExactly) {
    // The step is the single-precision value 0x3BC49BA5, which makes 1.3 exactly 100 %.
    game->m_controlSensitivity = 1.3f;
    Open(MENU_ID_GAME_SETTINGS, SCREEN_GAME_SETTINGS);
    EXPECT_EQ(KnobX(SCREEN_GAME_SETTINGS), kBarX + kBarW);
    EXPECT_EQ(Param(SCREEN_GAME_SETTINGS, 15, GUILevel::PARAM_X), kBarX + kBarW - 20);

    DragBy(kBarX + kBarW + 3, kBarY + 5, -500);
    EXPECT_EQ(KnobX(SCREEN_GAME_SETTINGS), kBarX);
    EXPECT_EQ(game->m_controlSensitivity, 0.7f);
    DragBy(kBarX + 3, kBarY + 5, 500);
    EXPECT_EQ(game->m_controlSensitivity, 1.3f);

    // Halfway, then the page reopened: the knob comes back within one percent.
    DragBy(kBarX + kBarW, kBarY + 5, -kBarW / 2 + 7);
    const int left = KnobX(SCREEN_GAME_SETTINGS);
    EXPECT_EQ(left, kBarX + kBarW / 2 + 7);
    game->InitGameSettingsMenu();
    EXPECT_NEAR(KnobX(SCREEN_GAME_SETTINGS), left, kBarW / 100);
}

TEST_F(OptionsPagesTest, OpacityKnobStartsAtTheRightEndAndMovesOnlyFromTheKnob) {
    game->m_controlOpacity = 1.0f;
    Open(MENU_ID_VISUALS, SCREEN_VISUALS);
    EXPECT_EQ(KnobX(SCREEN_VISUALS), kBarX + kBarW);

    // A drag that starts on the bar away from the knob moves nothing.
    DragBy(kBarX + 40, kBarY + 5, 60);
    EXPECT_EQ(KnobX(SCREEN_VISUALS), kBarX + kBarW);
    EXPECT_EQ(game->m_controlOpacity, 1.0f);

    // One that starts on the knob moves it by the finger's travel, not to the finger.
    DragBy(kBarX + kBarW - 15, kBarY + 5, -100);
    EXPECT_EQ(KnobX(SCREEN_VISUALS), kBarX + kBarW - 100);
    EXPECT_FLOAT_EQ(game->m_controlOpacity, 0.33f + 0.0067f * 50);
}

// Every value a drag can leave reopens on its own percent, and a touch on the knob that does
// not move keeps it, on a bar whose pixels fall on whole percents and on one whose do not.
TEST_F(OptionsPagesTest, EveryKeptSliderValueReopensWhereATouchLeavesIt) {
    struct Page {
        int menu, screen;
        float* value;
        float min, step;
    } const pages[] = {
        {MENU_ID_GAME_SETTINGS, SCREEN_GAME_SETTINGS, &game->m_controlSensitivity, 0.7f, 0.0059999996f},
        {MENU_ID_VISUALS, SCREEN_VISUALS, &game->m_controlOpacity, 0.33f, 0.0067f},
    };
    for (int barW : {kBarW, 280}) {
        SetLayout(SCREEN_GAME_SETTINGS, SliderLayout(10, 15, 7, barW));
        SetLayout(SCREEN_VISUALS, SliderLayout(7, 7, 4, barW));
        for (Page const& page : pages) {
            for (int percent = 0; percent <= 100; ++percent) {
                const float kept = page.min + page.step * static_cast<float>(percent);
                *page.value = kept;
                Open(page.menu, page.screen);
                const int x = KnobX(page.screen);
                SCOPED_TRACE(testing::Message() << "screen " << page.screen << ", bar " << barW << ", " << percent
                                                << " %");
                EXPECT_NEAR(x, kBarX + barW * percent / 100.0, 1.0);
                DragBy(x, kBarY + 5, 0);
                EXPECT_EQ(*page.value, kept);
                EXPECT_EQ(KnobX(page.screen), x);
            }
        }
    }
}

TEST_F(OptionsPagesTest, KnobReleaseOnItsAreaPlaysOnceAndOffEveryAreaIsSilent) {
    game->m_controlSensitivity = 1.0f;
    Open(MENU_ID_GAME_SETTINGS, SCREEN_GAME_SETTINGS);
    const float before = game->m_controlSensitivity;
    int starts = SoundStarts();
    int x = KnobX(SCREEN_GAME_SETTINGS);
    DragBy(x, kBarY + 5, 10);  // the finger stays on the knob
    EXPECT_EQ(SoundStarts(), starts + 1);
    EXPECT_NE(game->m_controlSensitivity, before);
    EXPECT_EQ(game->m_currentMenu, MENU_ID_GAME_SETTINGS) << "the slider label does nothing";

    starts = SoundStarts();
    x = KnobX(SCREEN_GAME_SETTINGS);
    Press(0, x, kBarY + 5);
    Frame();
    Drag(0, x, kBarY - 60);
    Frame();
    Release(0, x, kBarY - 60);  // off the knob and off every entry
    Frame();
    Frame();
    EXPECT_EQ(SoundStarts(), starts + 1) << "only the first drag's release was heard";
}

TEST_F(OptionsPagesTest, AutoAimSwitchIsDisabledOnTheHardestDifficultyAndByTheMatchMode) {
    const int disabled = Main::MENU_DISABLED;
    struct Case {
        int difficulty, mpMode;
        bool matchAutoAim, autoAim;
        bool enabled, shownOn;
    } const cases[] = {
        {0, 0, false, true, true, true},   {2, 0, false, true, false, false},
        {2, 1, true, true, true, true},    {0, 1, false, true, false, false},
        {0, 2, true, false, true, false},
    };
    for (Case const& c : cases) {
        game->m_difficulty = c.difficulty;
        game->m_multiplayerMode = c.mpMode;
        game->m_mpAutoAim = c.matchAutoAim;
        game->m_autoAim = c.autoAim;
        Open(MENU_ID_GAME_SETTINGS, SCREEN_GAME_SETTINGS);
        EXPECT_EQ((Main::MENU_ITEMS[MENU_ID_GAME_SETTINGS][1] & disabled) == 0, c.enabled) << c.difficulty;
        EXPECT_EQ(Param(SCREEN_GAME_SETTINGS, 11, GUILevel::PARAM_BUTTON_FRAME), c.shownOn ? 56 : 57);
        const bool before = game->m_autoAim;
        Act(11);
        EXPECT_EQ(game->m_autoAim != before, c.enabled) << "a disabled switch does not toggle";
    }
}

TEST_F(OptionsPagesTest, SwitchesToggleTheirSettingsAndOrientationFlips) {
    game->m_autoLevelling = false;
    game->m_leftHanded = false;
    game->m_invertAxis = false;
    game->m_orientation = 4;
    Open(MENU_ID_GAME_SETTINGS, SCREEN_GAME_SETTINGS);
    bool* fields[] = {&game->m_autoLevelling, &game->m_leftHanded, &game->m_invertAxis};
    for (int k = 0; k < 3; ++k) {
        Act(12 + k);
        EXPECT_TRUE(*fields[k]);
        EXPECT_EQ(Param(SCREEN_GAME_SETTINGS, 12 + k, GUILevel::PARAM_BUTTON_FRAME), 56);
        EXPECT_EQ(game->m_pressedArea, -1);
    }
    Act(10);
    EXPECT_EQ(game->m_orientation, 2);
    Act(10);
    EXPECT_EQ(game->m_orientation, 4);

    // Visuals: blood toggles; the post-effects switch is disabled and hidden here.
    game->m_blood = true;
    game->m_postEffectsOption = false;
    Open(MENU_ID_VISUALS, SCREEN_VISUALS);
    const int entry192 = Main::MENU_ITEMS[MENU_ID_VISUALS][2];
    EXPECT_TRUE(entry192 & Main::MENU_DISABLED);
    EXPECT_TRUE(entry192 & Main::MENU_HIDDEN);
    Act(8);
    EXPECT_FALSE(game->m_blood);
    Act(9);
    EXPECT_FALSE(game->m_postEffectsOption);

    // Back pops and leaves the settings as they are.
    game->m_menu->ResetMenu();
    game->m_menu->PushMenu(MENU_ID_OPTIONS, SCREEN_OPTIONS, -1);
    game->m_menu->PushMenu(MENU_ID_VISUALS, SCREEN_VISUALS, -1);
    game->m_listFading = 0;
    Act(10);
    EXPECT_EQ(game->m_currentMenu, MENU_ID_OPTIONS);
    EXPECT_FALSE(game->m_blood);
}

}  // namespace
