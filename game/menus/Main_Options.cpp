// The options pages: the options list (front end screen 10, menu 10; in game screen 11,
// menu 20), the game settings page (screen 35, menu 11: the sensitivity slider and five
// switches) and the visuals page (screen 36, menu 12: the opacity slider and two switches).
// Every setting changes at once; the callers that save write the profile.
#include <GLES/gl.h>

#include <cstdint>
#include <cstring>

#include "engine/OGL2D.h"
#include "game/Main.h"
#include "game/entities/MCActor.h"
#include "game/gui/GUILevel.h"
#include "game/gui/Menu.h"
#include "game/menus/MenuIds.h"
#include "game/scene/CameraController.h"
#include "game/sound/SoundIds.h"

namespace {
const int kOptionsFirstArea = 3;
const int kOptionsTitle = 11;
const int kBarClipHeight = 40;

float FloatFromBits(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// One step of the sensitivity slider: the single-precision value just below 0.006, so the
// default 1.3 maps back to exactly 100 percent.
const float kSensitivityStep = FloatFromBits(0x3BC49BA5u);
const float kSensitivityMin = 0.7f;
const float kOpacityStep = 0.0067f;
const float kOpacityMin = 0.33f;

// The items of a slider page: the knob graphic, its touch area (also the slider label's
// entry area) and the bar's range (x, width).
struct SliderItems {
    int firstArea;
    int knobItem;
    int knobArea;
    int rangeItem;
};
const SliderItems kGameSettingsSlider = {10, 2, 15, 9};
const SliderItems kVisualsSlider = {7, 2, 7, 6};

void ClearPending(Main& g) {
    g.m_pressedArea = -1;
    g.m_pressedAnimDone = false;
}

// The percent a stored slider value stands for. Values set by a drag lie on whole percents,
// but the single-precision quotient can fall just below one, so it is rounded to the nearest.
int PercentOf(float value, float min, float step) { return static_cast<int>((value - min) / step + 0.5f); }

// Places the knob at t percent of the bar; its touch area is centred on it. The x is rounded
// up, so the knob's position reads back as t percent (a drag truncates the position into a
// percent, and a touch on the knob must not lower the value).
void PlaceKnob(Main& g, SliderItems const& s, int t) {
    GUILevel* layout = g.GetGuiLevel(g.m_guiScreen);
    if (layout == nullptr) return;
    if (t < 0) t = 0;
    if (t > 100) t = 100;
    const int barX = layout->GetParamValue(s.rangeItem, GUILevel::PARAM_X);
    const int barW = layout->GetParamValue(s.rangeItem, GUILevel::PARAM_W);
    const int x = barX + (barW * t + 99) / 100;
    layout->SetParamValue(s.knobItem, GUILevel::PARAM_X, x);
    layout->SetParamValue(s.knobArea, GUILevel::PARAM_X, x - layout->GetParamValue(s.knobArea, GUILevel::PARAM_W) / 2);
}

void SetSliderValue(Main& g, int screen, int percent) {
    if (screen == SCREEN_GAME_SETTINGS) {
        g.m_controlSensitivity = kSensitivityMin + kSensitivityStep * static_cast<float>(percent);
    } else {
        g.m_controlOpacity = kOpacityMin + kOpacityStep * static_cast<float>(percent);
    }
}

// The common update of the two slider pages. Answers the entry to act on, or -1 when the
// frame ends here (a knob drag, a press being shown, an entry only marked pressed).
int UpdateSliderPage(Main& g, SliderItems const& s, bool disabledClearsPending) {
    const bool inGame = g.m_state != GS_MENUS;
    if (inGame) {
        g.UpdateIGNormal(false);
    } else {
        g.UpdateGrid();
        if (g.m_listFading) return -1;
    }
    const int screen = g.m_guiScreen;
    const int held = g.GetFirstTouchArea(Main::TOUCH_HELD, screen);
    int released = g.GetFirstTouchArea(Main::TOUCH_RELEASED, screen);
    g.ProcessOptionSelected(held);
    if (!g.TakeMenuPress(held, released)) return -1;

    if (released < s.firstArea) {
        const int slot = g.m_firstTouchSlot;
        if (slot >= 0 && slot < Main::kTouchSlots) {
            GUILevel* layout = g.GetGuiLevel(screen);
            if (g.m_touchStart[slot].z == 0) {  // the frame of its press
                g.m_touchedArea = g.CheckActions(Main::TOUCH_START_AREA, screen, slot);
                if (g.m_touchedArea != s.knobArea || layout == nullptr) {
                    g.m_activeSlider = -1;
                    return -1;
                }
                g.m_activeSlider = s.knobArea;
                g.m_sliderRefX = layout->GetParamValue(s.knobItem, GUILevel::PARAM_X);
            }
            if (g.m_touchEnd[slot].z == 0) {  // the frame of its release, off every entry
                g.m_activeSlider = -1;
                g.m_touchedArea = -1;
            }
            if (g.m_activeSlider < 0 || layout == nullptr) return -1;
            const int barX = layout->GetParamValue(s.rangeItem, GUILevel::PARAM_X);
            const int barW = layout->GetParamValue(s.rangeItem, GUILevel::PARAM_W);
            int x = g.m_sliderRefX + static_cast<int>(g.m_touchPos[slot].x - g.m_touchStart[slot].x);
            if (x < barX) x = barX;
            if (x > barX + barW) x = barX + barW;
            layout->SetParamValue(s.knobItem, GUILevel::PARAM_X, x);
            // A layout without travel leaves the value where it is.
            if (barW > 0) SetSliderValue(g, screen, (x - barX) * 100 / barW);
            layout->SetParamValue(s.knobArea, GUILevel::PARAM_X,
                                  x - layout->GetParamValue(s.knobArea, GUILevel::PARAM_W) / 2);
            return -1;
        }
        // The drag ended with the finger on an entry area (the knob's own area is the
        // slider label's entry): the release is heard once.
        if (g.m_activeSlider >= 0) {
            g.PlaySFX(SND_MENU_CONFIRM, 0, false, true, -1, -1);
            g.m_activeSlider = -1;
        }
        return -1;
    }

    g.m_lastTouchedArea = -2;
    const int index = released - s.firstArea;
    if (index >= g.m_menuItemCount || g.m_currentMenu < 0 || g.m_currentMenu >= Main::kMenuRows) return -1;
    const int entry = Main::MENU_ITEMS[g.m_currentMenu][index];
    if (entry & (Main::MENU_DISABLED | Main::MENU_HIDDEN)) {
        if (disabledClearsPending) ClearPending(g);
        return -1;
    }
    if (g.m_pressedArea < 0) {
        g.m_pressedArea = released;
        g.m_touchedArea = released;
        return -1;
    }
    return entry & Main::MENU_TEXT_MASK;
}

// Pop back from a slider page, or (any other entry) stay with nothing pending. True when the
// entry was handled.
bool HandleSliderPageCommon(Main& g, int action) {
    if (action == 168) {
        g.m_menu->PopMenu(1);
        g.ResetInput();
        g.PlaySFX(SND_MENU_BACK, 0, false, false, -1, -1);
        return true;
    }
    return false;
}

void PaintSliderPage(Main& g, SliderItems const& s) {
    const bool inGame = g.PaintPageBackground();
    const int screen = g.m_guiScreen;
    g.PaintMenuNoTexts(screen, s.firstArea, inGame);
    g.PaintMenuOnlyTexts(screen, 3, 3 - s.firstArea);
    GUILevel* layout = g.GetGuiLevel(screen);
    if (layout == nullptr) return;
    // The bar's filled part, up to the knob.
    const int x = layout->GetParamValue(0, GUILevel::PARAM_X);
    const int y = layout->GetParamValue(0, GUILevel::PARAM_Y);
    const int w = layout->GetParamValue(s.knobItem, GUILevel::PARAM_X) - x;
    OGL2DSetClip(x, y, w > 0 ? w : 0, kBarClipHeight);
    g.PaintGraphItem(screen, 0, 0, 0, 1.0f);
    OGL2DResetClip();
    g.PaintGraphItem(screen, s.knobItem, 0, 0, 1.0f);
}
}  // namespace

bool Main::PaintPageBackground() {
    if (m_state != GS_MENUS) {
        // The HUD without the cut-scene's skip hint: while a page stands over the game its
        // area takes no tap, and the hint would read through the veil under the page's own
        // controls.
        PaintIGNormal();
        // An untextured fill, whatever the HUD left bound.
        DrawFillRect(0x000000, 0.75f, 0, 0, 480, 320);
        return true;
    }
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return false;
}

void Main::InitMMOptions() {
    GUILevel* layout = GetGuiLevel(m_guiScreen);
    if (layout != nullptr) layout->ResetAllValues();
    m_firstRowArea = kOptionsFirstArea;
    m_scrollTarget = layout != nullptr ? layout->GetParamValue(kOptionsFirstArea, GUILevel::PARAM_Y) : 0;
    const bool inGame = m_state != GS_MENUS;
    InitCurrentMenu(inGame ? MENU_ID_OPTIONS_IN_GAME : MENU_ID_OPTIONS, kOptionsTitle);
    m_listFading = 1;
    m_listFadeTarget = 10.0f;
    if (inGame) {
        // The two switches of the hidden sequence, in single player only.
        const bool cheats = m_multiplayerMode == 0 && m_cheatActive;
        EnableMenuItem(257, cheats, -1);
        EnableMenuItem(259, cheats, -1);
    }
}

void Main::UpdateMMOptions() {
    const bool inGame = m_state != GS_MENUS;
    if (inGame) UpdateIGNormal(false);
    if (m_currentMenu < 0 || m_currentMenu >= kMenuRows) return;
    UpdateGrid();
    const int held = GetFirstTouchArea(TOUCH_HELD, m_guiScreen);
    int released = GetFirstTouchArea(TOUCH_RELEASED, m_guiScreen);
    ProcessOptionSelected(held);
    if (!TakeMenuPress(held, released)) return;
    if (UpdateDrag(inGame ? 14 : 11, 2, m_firstRowArea)) {
        if (released >= 0) PlaySFX(SND_MENU_TOUCH, 0, false, true, -1, -1);
        released = -1;
    }
    if (m_listFading || released < m_firstRowArea) return;
    const int index = ListEntryIndex(released);
    if (index < 0) return;
    const int entry = MENU_ITEMS[m_currentMenu][index];
    if (entry & (MENU_DISABLED | MENU_HIDDEN)) return;
    if (!PressOrAct(released)) return;

    struct Target {
        int action, menu, screen;
    };
    static const Target targets[] = {
        {12, MENU_ID_LANGUAGE, SCREEN_LANGUAGE},
        {182, MENU_ID_SOUND, SCREEN_SOUND},
        {252, MENU_ID_CONTROLS, SCREEN_PAGED},
        {225, MENU_ID_GAME_SETTINGS, SCREEN_GAME_SETTINGS},
        {226, MENU_ID_VISUALS, SCREEN_VISUALS},
        {227, MENU_ID_CONFIRM_DEFAULTS, SCREEN_CONFIRM},
        {240, MENU_ID_CONFIRM_RESET_SAVE, SCREEN_CONFIRM},
        {216, MENU_ID_AUTO_AIM_EDIT, SCREEN_AUTO_AIM_EDIT},
        {206, MENU_ID_FOG_EDIT, SCREEN_FOG_EDIT},
        {194, MENU_ID_BLOOM_EDIT, SCREEN_BLOOM_EDIT},
    };
    const int action = entry & MENU_TEXT_MASK;
    for (Target const& t : targets) {
        if (t.action != action) continue;
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        m_menu->PushMenu(t.menu, t.screen, -1);
        return;
    }
    switch (action) {
    case 257:
        m_invulnerable = !m_invulnerable;
        if (m_player != nullptr) m_player->m_invulnerable = m_invulnerable;
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        break;
    case 259:
        m_allWeapons = !m_allWeapons;
        if (m_player != nullptr) {
            if (m_allWeapons) {
                m_player->UnlockWeapons();
            } else {
                m_player->LockWeapons();
            }
        }
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        break;
    case 168:
    case 181:
        PlaySFX(SND_MENU_BACK, 0, false, false, -1, -1);
        m_menu->PopMenu(1);
        return;
    default:
        break;
    }
    ClearPending(*this);
}

void Main::PaintMMOptions() {
    const bool inGame = PaintPageBackground();
    PaintMenu(m_guiScreen, m_firstRowArea, inGame, true);
}

void Main::InitGameSettingsMenu() {
    GUILevel* layout = GetGuiLevel(m_guiScreen);
    if (layout != nullptr) layout->ResetAllValues();
    m_firstRowArea = kGameSettingsSlider.firstArea;
    InitCurrentMenu(m_currentMenu, 225);
    if (m_state == GS_MENUS) {
        m_listFading = 1;
        m_listFadeTarget = 10.0f;
    }
    PlaceKnob(*this, kGameSettingsSlider, PercentOf(m_controlSensitivity, kSensitivityMin, kSensitivityStep));
    m_activeSlider = -1;

    EnableMenuItem(229, true, -1);
    bool shownAutoAim = m_autoAim && m_difficulty != 2;
    if (IsMultiplayerGame()) {
        // The match's auto-aim mode decides: mode 1 leaves it to the player.
        const int mode = m_mpAutoAim ? 1 : 0;
        if (mode == 1) {
            shownAutoAim = m_autoAim;
        } else {
            EnableMenuItem(229, false, MENU_DISABLED);
            shownAutoAim = mode != 0;
        }
    } else if (m_difficulty == 2) {
        EnableMenuItem(229, false, MENU_DISABLED);
    }
    SetButtonOn(11, shownAutoAim);
    SetButtonOn(12, m_autoLevelling);
    SetButtonOn(13, m_leftHanded);
    SetButtonOn(14, m_invertAxis);
}

void Main::UpdateGameSettingsMenu() {
    const int action = UpdateSliderPage(*this, kGameSettingsSlider, true);
    if (action < 0) return;
    if (HandleSliderPageCommon(*this, action)) return;
    const int area = m_pressedArea;
    bool* toggles[] = {&m_autoAim, &m_autoLevelling, &m_leftHanded, &m_invertAxis};
    if (action >= 229 && action <= 232) {
        bool& value = *toggles[action - 229];
        value = !value;
        SetButtonOn(area, value);
        if (action == 231) SetControlsPositionLeftHanded();
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
    } else if (action == 263) {
        SetOrientation(m_orientation == 2 ? 4 : 2, true);
        if (m_cameraController != nullptr && m_player != nullptr) m_cameraController->Bind(true);
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
    }
    ClearPending(*this);
}

void Main::PaintGameSettingsMenu() { PaintSliderPage(*this, kGameSettingsSlider); }

void Main::InitVisualsMenu() {
    GUILevel* layout = GetGuiLevel(m_guiScreen);
    if (layout != nullptr) layout->ResetAllValues();
    m_firstRowArea = kVisualsSlider.firstArea;
    InitCurrentMenu(m_currentMenu, 226);
    if (m_state == GS_MENUS) {
        m_listFading = 1;
        m_listFadeTarget = 10.0f;
    }
    PlaceKnob(*this, kVisualsSlider, PercentOf(m_controlOpacity, kOpacityMin, kOpacityStep));
    m_activeSlider = -1;
    EnableMenuItem(192, IsDeviceIphone3Gs(), -1);
    SetButtonOn(9, m_postEffectsOption);
    SetButtonOn(8, m_blood);
}

void Main::UpdateVisualsMenu() {
    const int action = UpdateSliderPage(*this, kVisualsSlider, false);
    if (action < 0) return;
    if (HandleSliderPageCommon(*this, action)) return;
    if (action == 183 || action == 192) {
        bool& value = action == 183 ? m_blood : m_postEffectsOption;
        value = !value;
        SetButtonOn(m_pressedArea, value);
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
    }
    ClearPending(*this);
}

void Main::PaintVisualsMenu() { PaintSliderPage(*this, kVisualsSlider); }
