// The fog, auto-aim and bloom tuning pages over small layouts: knobs placed from the values
// (and the fog distances cut on opening), relative knob drags writing the values, the class
// and colour switches, and the fog modes handed to GL.
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <memory>

#include "game/menus/MenuIds.h"
#include "game/scene/LibEffects.h"
#include "game/weapons/Weapon.h"
#include "gui/GuiFixture.h"
#include "tests/support/GLRecorder.h"

namespace {

using datakit::GraphItem;
using datakit::TextBox;
using datakit::TouchArea;

const int kBarX = 100, kBarW = 200, kKnobY = 150;

// A tuning page: knob graphics on items firstOption.., the entry texts, the bar (x, width) on
// barItem, the knobs' touch areas (option + knobAreaOffset, 40 wide, centred on the knob), the
// other entries below, and the back button last.
std::vector<datakit::GuiItem> TuningLayout(int firstOption, int options, int barItem, int entries) {
    std::vector<datakit::GuiItem> items;
    while (static_cast<int>(items.size()) < firstOption) items.push_back(TextBox(0, 0, 1, 1));
    for (int i = 0; i < options; ++i) items.push_back(GraphItem(kBarX, kKnobY + 20 * i, 5, 1));
    while (static_cast<int>(items.size()) < barItem) items.push_back(TextBox(0, 0, 1, 1));
    items.push_back(TextBox(kBarX, 0, kBarW, 1));
    for (int i = 0; i < options; ++i) items.push_back(TouchArea(kBarX - 20, kKnobY + 20 * i - 8, 40, 16, 1));
    for (int i = options; i < entries - 1; ++i) items.push_back(TouchArea(400, 40 + 30 * i, 60, 28, 1));
    items.push_back(TouchArea(180, 290, 120, 28, 2));
    return items;
}

class TuningPagesTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        SetLayout(SCREEN_FOG_EDIT, TuningLayout(6, 6, 21, 10));
        SetLayout(SCREEN_AUTO_AIM_EDIT, TuningLayout(6, 6, 19, 8));
        SetLayout(SCREEN_BLOOM_EDIT, TuningLayout(4, 4, 15, 8));
        game->m_state = GS_MENUS;
        for (int c = 0; c < Weapon::kAutoAimSteps; ++c) {
            savedAim[c][0] = Weapon::m_kSnapIdleDistanceAutoAim[c];
            savedAim[c][1] = Weapon::m_kCameraAutoCenterTimer[c];
            savedAimF[c] = Weapon::m_kCameraSpeedAutoAim[c];
        }
    }
    void TearDown() override {
        for (int c = 0; c < Weapon::kAutoAimSteps; ++c) {
            Weapon::m_kSnapIdleDistanceAutoAim[c] = savedAim[c][0];
            Weapon::m_kCameraAutoCenterTimer[c] = savedAim[c][1];
            Weapon::m_kCameraSpeedAutoAim[c] = savedAimF[c];
        }
        game->m_postEffects = nullptr;
        GuiTest::TearDown();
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
    void Act(int area) {
        game->m_pressedArea = area;
        game->m_pressedAnimDone = true;
        Frame();
    }
    int X(int item) { return L(game->m_guiScreen)->GetParamValue(item, GUILevel::PARAM_X); }
    // The first finger drags from (x0, y), or from the knob of `option`, by dx and lifts.
    void DragFrom(int x0, int y, int dx) {
        Press(0, x0, y);
        Frame();
        Drag(0, x0 + dx / 2, y);
        Frame();
        Drag(0, x0 + dx, y);
        Frame();
        Release(0, x0 + dx, y);
        Frame();
        // A lift on the knob's own area presses its label's entry, which does nothing.
        game->m_pressedAnimDone = true;
        Frame();
    }
    void DragKnob(int option, int firstOption, int dx) { DragFrom(X(option), kKnobY + 20 * (option - firstOption), dx); }

    int savedAim[Weapon::kAutoAimSteps][2];
    float savedAimF[Weapon::kAutoAimSteps];
};

TEST_F(TuningPagesTest, FogOpensWithItsDistancesCutAndItsKnobsDragTheFogAtOnce) {
    game->SetFogParams(0xFF0000, 0, 50, 5000.0f, 30000.0f, GL_LINEAR, true);
    Open(MENU_ID_FOG_EDIT, SCREEN_FOG_EDIT);
    EXPECT_EQ(game->m_fogStartTarget, 3333.0f);
    EXPECT_EQ(game->m_fogEndTarget, 20000.0f);
    EXPECT_EQ(game->m_fogStart, 3333.0f);
    EXPECT_EQ(X(6), kBarX + kBarW);       // red 1.0
    EXPECT_EQ(X(7), kBarX);               // green 0
    EXPECT_EQ(X(9), kBarX + kBarW / 2);   // density 0.5
    EXPECT_EQ(X(10), kBarX + kBarW);
    EXPECT_EQ(X(11), kBarX + kBarW);
    EXPECT_EQ(X(9 + 16), kBarX + kBarW / 2 - 20);  // its touch area follows, centred

    // Density from 0.5 by a quarter of the bar to 0.75: the fog shows it at once.
    DragKnob(9, 6, kBarW / 4);
    EXPECT_NEAR(game->m_fogDensityTarget, 0.75f, 1e-4f);
    EXPECT_NEAR(game->m_fogDensity, 0.75f, 1e-4f);
    EXPECT_EQ(X(9), kBarX + kBarW * 3 / 4);
    // Past the bar's start the start distance stops at 0; green moves off its end to the middle.
    DragKnob(10, 6, -400);
    EXPECT_EQ(X(10), kBarX);
    EXPECT_EQ(game->m_fogStartTarget, 0.0f);
    DragKnob(7, 6, kBarW / 2);
    EXPECT_NEAR(game->m_fogColorTarget[1], 0.5f, 1e-4f);
    EXPECT_NEAR(game->m_fogColor[1], 0.5f, 1e-4f);
    EXPECT_NEAR(game->m_fogColorStart[0], 1.0f, 1e-4f);  // the colour shown before

    // A drag that starts off every knob moves nothing.
    const float density = game->m_fogDensityTarget;
    DragFrom(kBarX + 60, 10, 50);
    EXPECT_EQ(game->m_fogDensityTarget, density);
    EXPECT_EQ(X(9), kBarX + kBarW * 3 / 4);
}

TEST_F(TuningPagesTest, FogModesReachGlAndBackPops) {
    game->m_menu->ResetMenu();
    game->m_menu->PushMenu(MENU_ID_OPTIONS, SCREEN_OPTIONS, -1);
    game->m_menu->PushMenu(MENU_ID_FOG_EDIT, SCREEN_FOG_EDIT, -1);
    game->m_listFading = 0;
    struct Case {
        int area, mode;
    };
    // Entries 213, 214 and 215 follow the six slider labels from area 22.
    for (Case c : {Case{28, GL_LINEAR}, Case{29, GL_EXP}, Case{30, GL_EXP2}}) {
        GLRecorder rec;
        Act(c.area);
        char line[32];
        snprintf(line, sizeof line, "Fogf 0xb65 %d.000", c.mode);
        EXPECT_TRUE(rec.Has(line)) << rec.Dump();
        EXPECT_EQ(game->m_fogMode, c.mode);
        EXPECT_EQ(game->m_pressedArea, -1);
    }
    Act(31);
    EXPECT_EQ(game->m_currentMenu, MENU_ID_OPTIONS);
}

TEST_F(TuningPagesTest, AutoAimClassCyclesBackToItsKnobsAndADragWritesOnlyItsClass) {
    Open(MENU_ID_AUTO_AIM_EDIT, SCREEN_AUTO_AIM_EDIT);
    std::vector<int> first;
    for (int option = 6; option <= 11; ++option) first.push_back(X(option));
    EXPECT_EQ(X(11), kBarX + kBarW * Weapon::m_kCameraAutoCenterTimer[0] / 1000);
    Act(26);  // 222, after the six slider labels from area 20
    EXPECT_EQ(game->m_autoAimClass, 1);
    EXPECT_NE(X(8), first[2]);  // another class's camera speed
    Act(26);
    Act(26);
    EXPECT_EQ(game->m_autoAimClass, 0);
    for (int option = 6; option <= 11; ++option) EXPECT_EQ(X(option), first[option - 6]) << option;

    // The auto-centre knob to the bar's end: 1000 ms for class 0 only.
    const int other = Weapon::m_kCameraAutoCenterTimer[1];
    DragKnob(11, 6, 400);
    EXPECT_EQ(Weapon::m_kCameraAutoCenterTimer[0], 1000);
    EXPECT_EQ(Weapon::m_kCameraAutoCenterTimer[1], other);
    // The camera speed knob to the start writes 0.0.
    DragKnob(8, 6, -400);
    EXPECT_EQ(Weapon::m_kCameraSpeedAutoAim[0], 0.0f);
}

TEST_F(TuningPagesTest, TwoColourSwitchesEditTheThresholdColourOnly) {
    LibEffects::Manager effects;
    effects.SetBloomFactor(0.8f, 0.8f, 0.8f, 0.8f);
    effects.SetColorSceneFactor(1.0f, 1.0f, 1.0f, 1.0f);
    effects.SetBloomThresholdFactor(0.25f, 0.5f, 0.75f, 0.5f);
    effects.SetBlurFactor(2.5f);
    game->m_postEffects = &effects;
    Open(MENU_ID_BLOOM_EDIT, SCREEN_BLOOM_EDIT);
    EXPECT_EQ(X(4), kBarX + kBarW * 8 / 10);
    const int blurX = X(7);
    EXPECT_EQ(blurX, kBarX + kBarW / 2);  // 2.5 x 2000 of 10000

    Act(20);  // 199, after the four slider labels from area 16
    Act(20);
    EXPECT_EQ(game->m_bloomTarget, 2);
    EXPECT_EQ(X(4), kBarX + kBarW / 4);
    EXPECT_EQ(X(5), kBarX + kBarW / 2);
    EXPECT_EQ(X(6), kBarX + kBarW * 3 / 4);
    EXPECT_EQ(X(7), blurX);

    DragKnob(4, 4, kBarW / 4);  // red 0.25 -> 0.5
    LibEffects::TFloatColor4 t = effects.GetBloomThreshold();
    EXPECT_NEAR(t.r, 0.5f, 1e-4f);
    EXPECT_NEAR(t.g, 0.5f, 1e-4f);
    EXPECT_EQ(t.a, 1.0f);
    EXPECT_EQ(effects.GetBloomFactor().r, 0.8f);
    EXPECT_EQ(effects.GetColorSceneFactor().r, 1.0f);
    EXPECT_EQ(effects.GetBlurFactor(), 2.5f);

    // The third switch comes back to the bloom colour; the show-scene switch flips.
    Act(20);
    EXPECT_EQ(game->m_bloomTarget, 0);
    Act(22);
    EXPECT_FALSE(effects.GetShowScene());
}

TEST_F(TuningPagesTest, WithoutPostEffectsTheBloomPageDrawsWithItsKnobsAtZero) {
    MakeFonts();
    game->m_postEffects = nullptr;
    Open(MENU_ID_BLOOM_EDIT, SCREEN_BLOOM_EDIT);
    for (int option = 4; option <= 7; ++option) EXPECT_EQ(X(option), kBarX);
    DragKnob(5, 4, 100);  // nothing to write to
    const bool option = game->m_postEffectsOption;
    Act(21);  // 202 toggles the profile's switch
    EXPECT_EQ(game->m_postEffectsOption, !option);
    Act(22);  // 204 has nothing to switch
    ClearDrawn();
    game->PaintGUI(SCREEN_BLOOM_EDIT);
    EXPECT_NE(Text(0).find("BLOOMCOLOR:000"), std::string::npos) << Text(0);
}

}  // namespace
