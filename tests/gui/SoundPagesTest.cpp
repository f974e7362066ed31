// The sound page's sliders and the music player page driven by touches over small layouts:
// relative knob drags with their clamps and volumes, the samples played on release, the
// pause music, the player's drag-and-ease list and its back button.
#include <gtest/gtest.h>

#include "game/menus/MenuIds.h"
#include "game/sound/SoundIds.h"
#include "gui/GuiFixture.h"

namespace {

using datakit::GraphItem;
using datakit::TextBox;
using datakit::TouchArea;

const int kBarX = 100, kBarW = 200;
const int kBarY[3] = {90, 150, 210};

class SoundPagesTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // Bars 0/2/4 over tracks 1/3/5, knobs 6..8, labels 9..11, range 12, knob areas
        // 13..15, back 16.
        std::vector<datakit::GuiItem> sound;
        for (int k = 0; k < 3; ++k) {
            sound.push_back(GraphItem(kBarX, kBarY[k], 5, 1, -1, 0));
            sound.push_back(GraphItem(kBarX, kBarY[k], 5, 2));
        }
        for (int k = 0; k < 3; ++k) sound.push_back(GraphItem(kBarX, kBarY[k], 5, 3));
        for (int k = 0; k < 3; ++k) sound.push_back(TextBox(kBarX, kBarY[k] - 30, kBarW, 26));
        sound.push_back(TextBox(kBarX, 0, kBarW, 1));
        for (int k = 0; k < 3; ++k) sound.push_back(TouchArea(kBarX - 20, kBarY[k] - 14, 40, 44, 1));
        sound.push_back(TouchArea(180, 272, 120, 38, 2));
        SetLayout(SCREEN_SOUND, sound);
        game->m_state = GS_MENUS;
        game->SetMusicVolume(100);
        game->SetSfxVolume(100);
        game->SetVoiceVolume(100);
    }

    void OpenSound(int volumes[3], bool overPause = false) {
        game->SetMusicVolume(volumes[0]);
        game->SetSfxVolume(volumes[1]);
        game->SetVoiceVolume(volumes[2]);
        if (!overPause) game->m_menu->ResetMenu();
        game->m_menu->PushMenu(MENU_ID_SOUND, SCREEN_SOUND, -1);
        game->m_listFading = 0;
    }
    void Frame() {
        Begin();
        game->UpdateGUI(game->m_guiScreen);
        End();
    }
    int KnobX(int k) { return L(SCREEN_SOUND)->GetParamValue(6 + k, GUILevel::PARAM_X); }
    int AreaX(int k) { return L(SCREEN_SOUND)->GetParamValue(13 + k, GUILevel::PARAM_X); }
    // A drag of the first finger from (x0, y) by dx, in steps, then the lift.
    void DragBy(int x0, int y, int dx) {
        Press(0, x0, y);
        Frame();
        Drag(0, x0 + dx / 2, y);
        Frame();
        Drag(0, x0 + dx, y);
        Frame();
        Release(0, x0 + dx, y);
        Frame();
        // A release on a knob's area also marks its label entry: the entry acts once its
        // pressed look has played, and the slider's release is seen the frame after.
        game->m_pressedAnimDone = true;
        Frame();
        Frame();
    }
};

TEST_F(SoundPagesTest, KnobsStartAtTheVolumesAndDragRelativelyWithClamps) {
    int volumes[3] = {50, 0, 100};
    OpenSound(volumes);
    EXPECT_EQ(KnobX(0), kBarX + 100);
    EXPECT_EQ(KnobX(1), kBarX);
    EXPECT_EQ(KnobX(2), kBarX + kBarW);
    EXPECT_EQ(AreaX(0), kBarX + 100 - 20);

    // The music knob, touched 5 px right of its centre, moves with the finger from where it
    // was: +1 px → 50 %, and its touch area follows.
    DragBy(kBarX + 105, kBarY[0] + 5, 1);
    EXPECT_EQ(KnobX(0), kBarX + 101);
    EXPECT_EQ(game->GetMusicVolume(), 50);
    EXPECT_EQ(AreaX(0), kBarX + 101 - 20);

    // Past either end: exactly 0 and 100.
    DragBy(kBarX + 101, kBarY[0] + 5, -400);
    EXPECT_EQ(KnobX(0), kBarX);
    EXPECT_EQ(game->GetMusicVolume(), 0);
    DragBy(kBarX, kBarY[0] + 5, 900);
    EXPECT_EQ(KnobX(0), kBarX + kBarW);
    EXPECT_EQ(game->GetMusicVolume(), 100);

    // A touch on the bar away from the knob moves nothing.
    DragBy(kBarX + 60, kBarY[1] + 5, 80);
    EXPECT_EQ(KnobX(1), kBarX);
    EXPECT_EQ(game->GetSfxVolume(), 0);

    // Reopening puts the knobs back from the volumes.
    game->SetMusicVolume(25);
    game->InitSoundMenu();
    EXPECT_EQ(KnobX(0), kBarX + 50);
}

TEST_F(SoundPagesTest, ReleasingTheEffectKnobPlaysTheSampleOnceTheMusicKnobNone) {
    int volumes[3] = {40, 40, 40};
    OpenSound(volumes);
    int starts = SoundStarts();
    DragBy(KnobX(0), kBarY[0] + 5, 20);
    EXPECT_EQ(SoundStarts(), starts) << "the music knob plays no sample";
    DragBy(KnobX(1), kBarY[1] + 5, 20);
    EXPECT_EQ(SoundStarts(), starts + 1);
    EXPECT_EQ(game->GetSfxVolume(), 50);
}

TEST_F(SoundPagesTest, SetVolumeFromSoundOptionClampsAndIgnoresOtherItems) {
    game->SetVolumeFromSoundOption(7, 150);
    EXPECT_EQ(game->GetSfxVolume(), 100);
    game->SetVolumeFromSoundOption(8, -5);
    EXPECT_EQ(game->GetVoiceVolume(), 0);
    game->SetVolumeFromSoundOption(9, 30);
    EXPECT_EQ(game->GetSfxVolume(), 100);
    EXPECT_EQ(game->GetVoiceVolume(), 0);
    EXPECT_EQ(game->GetMusicVolume(), 100);
}

TEST_F(SoundPagesTest, BackInThePauseStateStopsTheMusicAndPops) {
    int volumes[3] = {60, 60, 60};
    game->m_menu->ResetMenu();
    game->m_menu->PushMenu(MENU_ID_PAUSE, SCREEN_PAUSE, SCREEN_HUD);
    game->m_state = GS_PAUSE;
    OpenSound(volumes, true);
    game->m_currentMusic = SND_PAUSE_MUSIC;
    // Back is entry 3 on area 16: a first release marks it, the next frame acts.
    Press(0, 240, 290);
    Frame();
    Release(0, 240, 290);
    Frame();
    game->m_pressedAnimDone = true;
    Frame();
    EXPECT_EQ(game->m_guiScreen, SCREEN_PAUSE);
    EXPECT_EQ(game->m_currentMusic, -1);
}

class MusicPlayerTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        std::vector<datakit::GuiItem> player = {TextBox(0, 0, 10, 10)};
        for (int i = 0; i < 6; ++i) player.push_back(TouchArea(60, 56 + 35 * i, 360, 33, 1));
        for (int j = 0; j < 4; ++j) player.push_back(TouchArea(120 * j, 272, 120, 38, 2));
        SetLayout(SCREEN_MUSIC_PLAYER, player);
        game->m_state = GS_MUSIC_PLAYER;
        game->m_menu->ResetMenu();
        game->m_menu->PushMenu(MENU_ID_MUSIC_PLAYER, SCREEN_MUSIC_PLAYER, SCREEN_HUD);
    }
    void Frame() {
        Begin();
        game->UpdateGUI(game->m_guiScreen);
        End();
    }
};

TEST_F(MusicPlayerTest, AnEmptyListFollowsTheFingerThenEasesBackByThirtyPercent) {
    EXPECT_EQ(game->m_trackRowPitch, 35);
    EXPECT_EQ(game->m_trackScrollY, 0);
    Press(0, 200, 100);
    Frame();
    Drag(0, 200, 130);
    Frame();
    EXPECT_EQ(game->m_trackScrollY, 30);
    Release(0, 200, 130);
    Frame();
    // Past the top: target 0, speed 0, then 30 % of the rest a frame.
    EXPECT_EQ(game->m_trackScrollTarget, 0);
    EXPECT_EQ(game->m_trackScrollSpeed, 0);
    Frame();
    EXPECT_EQ(game->m_trackScrollY, 21);
    Frame();
    EXPECT_EQ(game->m_trackScrollY, 14);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(game->m_trackScrollY, 0);
}

TEST_F(MusicPlayerTest, BackReturnsToPlayWithoutMusicAndADraggedTouchActsOnNothing) {
    // Started on back (area 10), slid off and back, released there: a drag, nothing happens.
    Press(0, 420, 290);
    Frame();
    Drag(0, 420, 200);
    Frame();
    Drag(0, 420, 290);
    Frame();
    Release(0, 420, 290);
    Frame();
    EXPECT_EQ(game->m_pressedArea, -1);
    EXPECT_EQ(game->m_state, GS_MUSIC_PLAYER);

    // A plain tap marks it, the next frame after the press look acts.
    Press(0, 420, 290);
    Frame();
    Release(0, 420, 290);
    Frame();
    game->m_pressedAnimDone = true;
    int starts = SoundStarts();
    Frame();
    EXPECT_EQ(game->m_state, GS_PLAY);
    EXPECT_EQ(game->m_guiScreen, SCREEN_HUD);
    EXPECT_EQ(SoundStarts(), starts + 1);  // 145
    EXPECT_EQ(game->m_currentMusic, -1);
}

TEST_F(MusicPlayerTest, InGameControlsMapAreasToGraphsAndCloseClearsTheTouches) {
    const int graphs[] = {-1, 6, 7, 10, 8, 9, -1};
    for (int area = 0; area <= 6; ++area) EXPECT_EQ(game->MP3Menu_IGInterfaceGetGraphIdFromTouchId(area), graphs[area]);
    game->MP3Menu_IGInterfaceOpenClose(false);
    EXPECT_TRUE(game->m_musicControlsOpen);
    game->m_musicControlTouched = 3;
    game->MP3Menu_IGInterfaceOpenClose(true);
    EXPECT_FALSE(game->m_musicControlsOpen);
    EXPECT_EQ(game->m_musicControlTouched, -1);
    EXPECT_EQ(game->m_musicControlPrevTouched, -1);
}

}  // namespace
