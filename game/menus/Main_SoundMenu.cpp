// The sound page (GUI screen 34, menu row 14): three sliders for the music, effect and voice
// volumes and a back button. Opened from the options in the front end and from the pause
// menu's options, where it is drawn over the frozen game. A knob moves with the finger from
// where it was when the touch began; the volumes live in the sound manager.
#include "engine/OGL2D.h"
#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/Menu.h"
#include "game/menus/MenuIds.h"
#include "game/sound/SoundIds.h"

namespace {
// Turns stored volumes into knob positions and finger movement back into volumes.
// SetSoundOptionFromVolume places the knobs when the page opens; after that a drag in
// UpdateSoundMenu moves a knob and hands its percent to SetVolumeFromSoundOption. Knob items 6, 7
// and 8 also select the music, effect and voice volume in both directions. The drag state lives in
// file statics between frames, so InitSoundMenu has to run before the first update to clear it.
const int kTitleText = 182;
const int kBackText = 181;
const int kFirstArea = 13;       // knob areas 13..15 (also the labels' areas), back on 16
const int kFirstKnobItem = 6;    // knob graphs 6..8, also the volume items
const int kRangeItem = 12;       // x: the bars' left end, width: their travel
const int kBarClipHeight = 40;
const int kSliders = 3;

int s_slideVolumeId = -1;                  // the knob being dragged, -1 none
int s_slideVolumeRefX[kSliders] = {};      // each knob's x when its drag began

// Bars take every second item: sliders 0, 1 and 2 give items 0, 2 and 4.
int BarItem(int slider) { return slider * 2; }
}  // namespace

void Main::InitSoundMenu() {
    GUILevel* layout = GetGuiLevel(SCREEN_SOUND);
    if (layout != nullptr) layout->ResetAllValues();
    m_firstRowArea = kFirstArea;
    InitCurrentMenu(MENU_ID_SOUND, kTitleText);
    // The update waits for the fade only in the front end, so none is started over the game.
    m_listFading = m_state == GS_MENUS;
    m_listFadeTarget = 10.0f;
    for (int i = 0; i < kSliders; ++i) SetSoundOptionFromVolume(kFirstKnobItem + i);
    s_slideVolumeId = -1;
}

// Volume to knob, the reverse of the drag: on a bar at x 100 that is 200 wide, volume 35 puts the
// knob at 200 * 35 / 100 + 100 = 170. Items other than 6 to 8 move nothing.
void Main::SetSoundOptionFromVolume(int item) {
    GUILevel* bars = GetGuiLevel(SCREEN_SOUND);
    GUILevel* layout = GetGuiLevel(m_guiScreen);
    if (bars == nullptr || layout == nullptr) return;
    int volume;
    switch (item) {
    case 6: volume = GetMusicVolume(); break;
    case 7: volume = GetSfxVolume(); break;
    case 8: volume = GetVoiceVolume(); break;
    default: return;
    }
    const int barX = bars->GetParamValue(kRangeItem, GUILevel::PARAM_X);
    const int barW = bars->GetParamValue(kRangeItem, GUILevel::PARAM_W);
    const int knobX = barW * volume / 100 + barX;
    layout->SetParamValue(item, GUILevel::PARAM_X, knobX);
    const int area = item + 7;
    // The area's x is its left edge, so half its width is taken off to centre it: a 40 wide area
    // for a knob at 170 starts at 150.
    layout->SetParamValue(area, GUILevel::PARAM_X, knobX - layout->GetParamValue(area, GUILevel::PARAM_W) / 2);
}

void Main::SetVolumeFromSoundOption(int item, int percent) {
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
    switch (item) {
    case 6:
        SetMusicVolume(percent, true);
        if (m_state == GS_PAUSE) {
            PlayMenuMusic(SND_PAUSE_MUSIC, true, false, 0);
        } else if (m_state == GS_MENUS && percent > 0 && !IsMusicPlaying()) {
            // Raising the music from zero starts the menu track if none plays; the check keeps a
            // drag from starting it again on each frame.
            PlayMenuMusic(SND_MENU_MUSIC, true, false, 0);
        }
        break;
    case 7: SetSfxVolume(percent, true); break;
    case 8: SetVoiceVolume(percent, true); break;
    default: break;
    }
}

// One frame of the page. Without a released entry it follows a drag or closes one. A released
// entry takes two passes: the first only marks it in m_pressedArea, and a later frame acts on it
// once m_pressedAnimDone is set.
void Main::UpdateSoundMenu() {
    if (m_state != GS_MENUS) {
        UpdateIGNormal(false);
    } else {
        UpdateGrid();
        if (m_listFading) return;
    }
    // Checked on each frame, so the pause track also starts again after it has run out; at volume
    // zero it is left off.
    if (m_state == GS_PAUSE && GetMusicVolume() > 0 && !IsMusicPlaying()) {
        PlayMenuMusic(SND_PAUSE_MUSIC, true, false, 0);
    }

    int held = GetFirstTouchArea(TOUCH_HELD, m_guiScreen);
    int released = GetFirstTouchArea(TOUCH_RELEASED, m_guiScreen);
    ProcessOptionSelected(held);
    m_touchedArea = held;
    // A marked entry stands in for the release until it has acted, so new touches cannot choose
    // another one meanwhile.
    if (m_pressedArea >= 0) {
        m_touchedArea = m_pressedArea;
        released = m_pressedArea;
        if (!m_pressedAnimDone) return;
    }

    if (released < m_firstRowArea) {
        if (m_state == GS_PAUSE) UpdateSounds();
        const int slot = m_firstTouchSlot;
        if (slot >= 0 && slot < kTouchSlots) {
            if (m_touchStart[slot].z == 0) {  // the frame of its press
                const int area = CheckActions(TOUCH_START_AREA, SCREEN_SOUND, slot);
                m_touchedArea = released;
                // Only a touch that began on areas 13 to 15 drags a knob; sliding onto a knob from
                // elsewhere does nothing.
                if (area < kFirstArea || area >= kFirstArea + kSliders) {
                    s_slideVolumeId = -1;
                    return;
                }
                // Area 14, for example, is slider 1, whose knob is item 7.
                s_slideVolumeId = area - kFirstArea;
                GUILevel* layout = GetGuiLevel(m_guiScreen);
                s_slideVolumeRefX[s_slideVolumeId] =
                    layout != nullptr ? layout->GetParamValue(s_slideVolumeId + kFirstKnobItem, GUILevel::PARAM_X) : 0;
            }
            // A release off the entries ends the drag before any further movement is applied.
            if (m_touchEnd[slot].z == 0) {
                s_slideVolumeId = -1;
                m_touchedArea = -1;
            }
            if (s_slideVolumeId < 0) return;

            GUILevel* bars = GetGuiLevel(SCREEN_SOUND);
            GUILevel* layout = GetGuiLevel(m_guiScreen);
            if (bars == nullptr || layout == nullptr) return;
            const int barX = bars->GetParamValue(kRangeItem, GUILevel::PARAM_X);
            const int barW = bars->GetParamValue(kRangeItem, GUILevel::PARAM_W);
            // The movement counts from the start of the touch, not from the last frame, so the
            // remembered x must stay fixed during a drag: 170 with the finger gone from 200 to 230
            // gives 200.
            int x = s_slideVolumeRefX[s_slideVolumeId] +
                    static_cast<int>(m_touchPos[slot].x - m_touchStart[slot].x);
            // Keeping x on the bar keeps the percent within 0 to 100: x 250 on a bar at 100, 200
            // wide, gives 150 * 100 / 200 = 75.
            if (x < barX) x = barX;
            if (x > barX + barW) x = barX + barW;
            const int knob = s_slideVolumeId + kFirstKnobItem;
            layout->SetParamValue(knob, GUILevel::PARAM_X, x);
            // A layout without travel leaves the volume where it is.
            if (barW > 0) SetVolumeFromSoundOption(knob, (x - barX) * 100 / barW);
            const int area = s_slideVolumeId + kFirstArea;
            layout->SetParamValue(area, GUILevel::PARAM_X, x - layout->GetParamValue(area, GUILevel::PARAM_W) / 2);
            return;
        }
        // With no touch slot in use, a slider still remembered was let go on an entry area.
        // Effects and voices answer with a sound of their own kind, and clearing the slider makes
        // it play once.
        if (s_slideVolumeId == 1) PlaySFX(SND_MENU_CONFIRM, 0, false, true, -1, -1);
        if (s_slideVolumeId == 2) PlaySFX(SND_SAMPLE_VOICE, 0, false, true, -1, -1);
        s_slideVolumeId = -1;
        return;
    }

    const int index = ListEntryIndex(released);
    if (index < 0) return;
    const int entry = MENU_ITEMS[MENU_ID_SOUND][index];
    if (entry & (MENU_DISABLED | MENU_HIDDEN)) return;
    if (m_pressedArea < 0) {
        m_pressedArea = released;
        m_touchedArea = released;
        return;
    }
    m_lastTouchedArea = -2;
    if ((entry & MENU_TEXT_MASK) == kBackText) {
        // The pause track played by this page stops when the page is left.
        if (m_state == GS_PAUSE) StopMusic();
        m_menu->PopMenu(1);
        PlaySFX(SND_MENU_BACK, 0, false, true, -1, -1);
        ResetInput();
    } else {
        // The knob labels are entries without an action. If the mark stayed, it would be taken as
        // a release again on each frame and block the sliders.
        m_pressedArea = -1;
        m_pressedAnimDone = false;
    }
}

void Main::PaintSoundMenu() {
    const bool inGame = PaintPageBackground();
    PaintMenuNoTexts(m_guiScreen, m_firstRowArea, inGame);
    PaintMenuOnlyTexts(m_guiScreen, 9, 9 - m_firstRowArea);

    GUILevel* layout = GetGuiLevel(m_guiScreen);
    if (layout == nullptr) return;
    for (int i = 0; i < kSliders; ++i) {
        const int bar = BarItem(i);
        const int x = layout->GetParamValue(bar, GUILevel::PARAM_X);
        const int y = layout->GetParamValue(bar, GUILevel::PARAM_Y);
        const int w = layout->GetParamValue(kFirstKnobItem + i, GUILevel::PARAM_X) - x;
        // Only the stretch from the bar's left end to the knob is drawn; a knob left of the bar
        // gives width zero, not a negative one.
        OGL2DSetClip(x, y, w > 0 ? w : 0, kBarClipHeight);
        PaintGraphItem(m_guiScreen, bar, 0, 0, 1.0f);
    }
    // The clip must go before the knobs are drawn, or they would be cut to the last bar's filled
    // part.
    OGL2DResetClip();
    for (int i = 0; i < kSliders; ++i) PaintGraphItem(m_guiScreen, kFirstKnobItem + i, 0, 0, 1.0f);
}
