// The developer tuning pages: fog (screen 37, menu 15), auto-aim (screen 38, menu 16) and
// bloom (screen 39, menu 17). Every value sits on a knob of one bar and changes live while
// the knob is dragged; a read-out at the top of the screen shows the numbers. The pages work
// over the game (nothing cleared beneath them) and in the front end alike.
#include <GLES/gl.h>

#include "engine/Font.h"
#include "engine/GLDispatch.h"
#include "engine/OGL2D.h"
#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/Menu.h"
#include "game/menus/MenuIds.h"
#include "game/scene/CameraController.h"
#include "game/scene/LibEffects.h"
#include "game/sound/SoundIds.h"
#include "game/weapons/Weapon.h"

namespace {

// One page: its screen, menu and title, the first entry area, its slider options (the knob
// graphic is item `option`, its touch area item `option + knobAreaOffset`), the bar item whose
// x and width are the knobs' travel, where its entry texts start and the read-out's band.
struct TuningPage {
    int screen, menu, title, firstArea;
    int firstOption, options, knobAreaOffset, barItem;
    int textItem;
    int bandY, bandH;
};
const TuningPage kFogPage = {SCREEN_FOG_EDIT, MENU_ID_FOG_EDIT, 206, 22, 6, 6, 16, 21, 12, 20, 20};
const TuningPage kAutoAimPage = {SCREEN_AUTO_AIM_EDIT, MENU_ID_AUTO_AIM_EDIT, 216, 20, 6, 6, 14, 19, 12, 0, 20};
const TuningPage kBloomPage = {SCREEN_BLOOM_EDIT, MENU_ID_BLOOM_EDIT, 194, 16, 4, 4, 12, 15, 8, 20, 60};

const int kMaxSliders = 6;
const int kFogScale = 10000;
const int kBloomScale = 10000;

// The slider being dragged on each page (counted from its first slider, -1 none) and the knob
// x remembered when its drag began. Every opening of a page starts with no slider dragged, and
// a remembered x is written when a drag begins, before it is read.
int s_slideFogId = -1;
int s_slideAutoAimId = -1;
int s_slideBloomId = -1;
int s_slideFogRefX[kMaxSliders];
int s_slideAutoAimRefX[kMaxSliders];
int s_slideBloomRefX[kMaxSliders];

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

void ClearPending(Main& g) {
    g.m_pressedArea = -1;
    g.m_pressedAnimDone = false;
}

// Puts option's knob at v of scale along the page's bar; its touch area is centred on it.
void PlaceKnob(Main& g, TuningPage const& p, int option, int v, int scale) {
    GUILevel* layout = g.GetGuiLevel(p.screen);
    if (layout == nullptr || scale <= 0) return;
    v = Clamp(v, 0, scale);
    const int barX = layout->GetParamValue(p.barItem, GUILevel::PARAM_X);
    const int barW = layout->GetParamValue(p.barItem, GUILevel::PARAM_W);
    const int x = barX + barW * v / scale;
    const int area = option + p.knobAreaOffset;
    layout->SetParamValue(option, GUILevel::PARAM_X, x);
    layout->SetParamValue(area, GUILevel::PARAM_X, x - layout->GetParamValue(area, GUILevel::PARAM_W) / 2);
}

// The fog takes its targets at once: the colour's transition starts from the colour shown
// before, density and distances from their new values.
void ApplyFogTargets(Main& g) {
    for (int i = 0; i < 4; ++i) {
        g.m_fogColorStart[i] = g.m_fogColor[i];
        g.m_fogColor[i] = g.m_fogColorTarget[i];
    }
    g.m_fogDensityStart = g.m_fogDensity = g.m_fogDensityTarget;
    g.m_fogStartStart = g.m_fogStart = g.m_fogStartTarget;
    g.m_fogEndStart = g.m_fogEnd = g.m_fogEndTarget;
    g.m_fogDuration = 0;
    g.m_fogElapsed = 0;
}

// The colour of the bloom effect that the colour switch selects.
LibEffects::TFloatColor4 BloomColour(LibEffects::Manager& m, int target) {
    switch (target) {
    case 1: return m.GetColorSceneFactor();
    case 2: return m.GetBloomThreshold();
    default: return m.GetBloomFactor();
    }
}

void SetBloomColour(LibEffects::Manager& m, int target, LibEffects::TFloatColor4 const& c) {
    switch (target) {
    case 1: m.SetColorSceneFactor(c.r, c.g, c.b, 1.0f); break;
    case 2: m.SetBloomThresholdFactor(c.r, c.g, c.b, 1.0f); break;
    default: m.SetBloomFactor(c.r, c.g, c.b, 1.0f); break;
    }
}

void PlaceAllKnobs(Main& g, TuningPage const& p) {
    for (int option = p.firstOption; option < p.firstOption + p.options; ++option) {
        if (p.screen == SCREEN_FOG_EDIT) {
            g.InitFogOption(option);
        } else if (p.screen == SCREEN_AUTO_AIM_EDIT) {
            g.InitAutoAimOption(option);
        } else {
            g.InitBloomOption(option);
        }
    }
}

void InitTuningPage(Main& g, TuningPage const& p, int& slideId) {
    GUILevel* layout = g.GetGuiLevel(p.screen);
    if (layout != nullptr) layout->ResetAllValues();
    g.m_firstRowArea = p.firstArea;
    g.InitCurrentMenu(p.menu, p.title);
    if (g.m_state == GS_MENUS) {
        g.m_listFading = 1;
        g.m_listFadeTarget = 10.0f;
    }
    PlaceAllKnobs(g, p);
    slideId = -1;
}

// A knob dragged to x on the page's bar writes its value.
void SetFromKnob(Main& g, TuningPage const& p, int option, int offset, int width) {
    if (p.screen == SCREEN_AUTO_AIM_EDIT) {
        g.SetAutoAimOption(option, offset, width);
        return;
    }
    if (width <= 0) return;  // a bar without travel leaves the value where it is
    const int u = Clamp(offset * kFogScale / width, 0, kFogScale);
    if (p.screen == SCREEN_FOG_EDIT) {
        g.SetFogOption(option, u);
    } else {
        g.SetBloomOption(option, u);
    }
}

// The common update of the three pages: a knob drag, or the entry to act on. Answers the
// entry's text id when one acts, else -1.
int UpdateTuningPage(Main& g, TuningPage const& p, int& slideId, int* refX) {
    if (g.m_state == GS_MENUS) {
        g.UpdateGrid();
        if (g.m_listFading) return -1;
    }
    const int held = g.GetFirstTouchArea(Main::TOUCH_HELD, p.screen);
    int released = g.GetFirstTouchArea(Main::TOUCH_RELEASED, p.screen);
    if (!g.TakeMenuPress(held, released)) return -1;

    const int firstKnobArea = p.firstOption + p.knobAreaOffset;
    if (released < p.firstArea) {
        const int slot = g.m_firstTouchSlot;
        if (slot < 0 || slot >= Main::kTouchSlots) return -1;
        GUILevel* layout = g.GetGuiLevel(p.screen);
        if (layout == nullptr) return -1;
        if (g.m_touchStart[slot].z == 0) {  // the frame of its press
            const int area = g.CheckActions(Main::TOUCH_START_AREA, p.screen, slot);
            if (area < firstKnobArea || area >= firstKnobArea + p.options) {
                slideId = -1;
                return -1;
            }
            slideId = area - firstKnobArea;
            refX[slideId] = layout->GetParamValue(p.firstOption + slideId, GUILevel::PARAM_X);
        }
        if (g.m_touchEnd[slot].z == 0) slideId = -1;  // the frame of its release
        if (slideId < 0 || slideId >= p.options) return -1;
        const int option = p.firstOption + slideId;
        const int barX = layout->GetParamValue(p.barItem, GUILevel::PARAM_X);
        const int barW = layout->GetParamValue(p.barItem, GUILevel::PARAM_W);
        int x = refX[slideId] + static_cast<int>(g.m_touchPos[slot].x - g.m_touchStart[slot].x);
        x = Clamp(x, barX, barX + (barW > 0 ? barW : 0));
        layout->SetParamValue(option, GUILevel::PARAM_X, x);
        SetFromKnob(g, p, option, x - barX, barW);
        const int area = option + p.knobAreaOffset;
        layout->SetParamValue(area, GUILevel::PARAM_X, x - layout->GetParamValue(area, GUILevel::PARAM_W) / 2);
        g.m_touchedArea = -1;
        return -1;
    }

    // A release on an entry (the knob's own area is its label's entry) ends any drag.
    slideId = -1;
    g.m_lastTouchedArea = -2;
    const int index = released - p.firstArea;
    if (index >= g.m_menuItemCount || g.m_currentMenu < 0 || g.m_currentMenu >= Main::kMenuRows) return -1;
    const int entry = Main::MENU_ITEMS[g.m_currentMenu][index];
    if (entry & (Main::MENU_DISABLED | Main::MENU_HIDDEN)) return -1;
    if (g.m_pressedArea < 0) {
        g.m_pressedArea = released;
        g.m_touchedArea = released;
        return -1;
    }
    return entry & Main::MENU_TEXT_MASK;
}

// The back entry, true when it acted.
bool TuningBack(Main& g, int action) {
    if (action != 181) return false;
    g.m_menu->PopMenu(1);
    g.PlaySFX(SND_MENU_BACK, 0, false, false, -1, -1);
    g.ResetInput();
    return true;
}

void PaintTuningPage(Main& g, TuningPage const& p, unsigned short* readout) {
    const bool inGame = g.m_state != GS_MENUS;
    if (!inGame) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    g.PaintMenuNoTexts(p.screen, p.firstArea, inGame);
    g.PaintMenuOnlyTexts(p.screen, p.textItem, 0);
    DrawFillRect(0x808080, 0.4f, 0, p.bandY, 480, p.bandH);
    Font* font = g.m_fonts[0];
    if (font != nullptr) font->DrawString(readout, 5, p.bandY + 3, 0);
    OGL2DFlush();
}

const int kReadoutSize = 256;

}  // namespace

// ---- fog

void Main::InitFogOption(int option) {
    int v = 0;
    switch (option) {
    case 6: case 7: case 8:
        v = static_cast<int>(m_fogColorTarget[option - 6] * kFogScale);
        break;
    case 9:
        v = static_cast<int>(m_fogDensityTarget * kFogScale);
        break;
    case 10:
        v = static_cast<int>(m_fogStartTarget * 3.0f);
        if (v > kFogScale) {
            m_fogStartTarget = 3333.0f;
            ApplyFogTargets(*this);
            v = kFogScale;
        }
        break;
    case 11:
        v = static_cast<int>(m_fogEndTarget / 2.0f);
        if (v > kFogScale) {
            m_fogEndTarget = 20000.0f;
            ApplyFogTargets(*this);
            v = kFogScale;
        }
        break;
    default:
        return;
    }
    PlaceKnob(*this, kFogPage, option, v, kFogScale);
}

void Main::SetFogOption(int option, int value) {
    const int u = Clamp(value, 0, kFogScale);
    switch (option) {
    case 6: case 7: case 8:
        m_fogColorTarget[option - 6] = static_cast<float>(u) / kFogScale;
        break;
    case 9:
        m_fogDensityTarget = static_cast<float>(u) / kFogScale;
        break;
    case 10:
        m_fogStartTarget = static_cast<float>(u / 3);
        break;
    case 11:
        m_fogEndTarget = static_cast<float>(u * 2);
        break;
    default:
        return;
    }
    ApplyFogTargets(*this);
}

void Main::InitFogEditMenu() { InitTuningPage(*this, kFogPage, s_slideFogId); }

void Main::UpdateFogEditMenu() {
    const int action = UpdateTuningPage(*this, kFogPage, s_slideFogId, s_slideFogRefX);
    if (action < 0 || TuningBack(*this, action)) return;
    if (action >= 213 && action <= 215) {
        static const int kModes[3] = {GL_LINEAR, GL_EXP, GL_EXP2};
        m_fogMode = kModes[action - 213];
        g_gl.Fogf(GL_FOG_MODE, static_cast<GLfloat>(m_fogMode));
    }
    ClearPending(*this);
}

void Main::PaintFogEditMenu() {
    unsigned short text[kReadoutSize];
    __wsprintf(text, kReadoutSize, "COLOR: %d %d %d    dens: %d    Start: %d    End: %d",
               static_cast<int>(m_fogColorTarget[0] * 255.0f), static_cast<int>(m_fogColorTarget[1] * 255.0f),
               static_cast<int>(m_fogColorTarget[2] * 255.0f), static_cast<int>(m_fogDensityTarget * 100.0f),
               static_cast<int>(m_fogStartTarget), static_cast<int>(m_fogEndTarget));
    PaintTuningPage(*this, kFogPage, text);
}

// ---- auto-aim

namespace {
int AutoAimClass(int c) { return c >= 0 && c < Weapon::kAutoAimSteps ? c : 0; }
// The scale of an auto-aim slider (options 6 to 11).
int AutoAimScale(int option) {
    switch (option) {
    case 8: case 10: return 50;
    case 11: return 1000;
    default: return 100;
    }
}
}  // namespace

void Main::InitAutoAimOption(int option) {
    const int c = AutoAimClass(m_autoAimClass);
    int v = 0;
    switch (option) {
    case 6: v = Weapon::m_kSnapIdleDistanceAutoAim[c]; break;
    case 7: v = Weapon::m_kSnapRunDistanceAutoAim[c]; break;
    case 8: v = static_cast<int>(Weapon::m_kCameraSpeedAutoAim[c]); break;
    case 9: v = Weapon::m_kCrossHairSpeedAutoAim[c]; break;
    case 10: v = static_cast<int>(Weapon::m_kWeaponSpeedAutoAim[c]); break;
    case 11: v = Weapon::m_kCameraAutoCenterTimer[c]; break;
    default: return;
    }
    PlaceKnob(*this, kAutoAimPage, option, v, AutoAimScale(option));
}

void Main::SetAutoAimOption(int option, int offset, int width) {
    if (option < 6 || option > 11 || width <= 0) return;
    const int c = AutoAimClass(m_autoAimClass);
    const int scale = AutoAimScale(option);
    const int v = Clamp(offset * scale / width, 0, scale);
    switch (option) {
    case 6: Weapon::m_kSnapIdleDistanceAutoAim[c] = v; break;
    case 7: Weapon::m_kSnapRunDistanceAutoAim[c] = v; break;
    case 8: Weapon::m_kCameraSpeedAutoAim[c] = static_cast<float>(v); break;
    case 9: Weapon::m_kCrossHairSpeedAutoAim[c] = v; break;
    case 10: Weapon::m_kWeaponSpeedAutoAim[c] = static_cast<float>(v); break;
    default: Weapon::m_kCameraAutoCenterTimer[c] = v; break;
    }
}

void Main::InitAutoAimEditMenu() { InitTuningPage(*this, kAutoAimPage, s_slideAutoAimId); }

void Main::UpdateAutoAimEditMenu() {
    const int action = UpdateTuningPage(*this, kAutoAimPage, s_slideAutoAimId, s_slideAutoAimRefX);
    if (action < 0 || TuningBack(*this, action)) return;
    ClearPending(*this);
    if (action == 222) {
        m_autoAimClass = (AutoAimClass(m_autoAimClass) + 1) % Weapon::kAutoAimSteps;
        PlaceAllKnobs(*this, kAutoAimPage);
    }
}

void Main::PaintAutoAimEditMenu() {
    const int c = AutoAimClass(m_autoAimClass);
    unsigned short text[kReadoutSize];
    __wsprintf(text, kReadoutSize, "D.IDLE: %d  D.RUN: %d  CR sp: %d  CAM sp: %d  WP sp: %d  CAM TIMER: %d",
               Weapon::m_kSnapIdleDistanceAutoAim[c], Weapon::m_kSnapRunDistanceAutoAim[c],
               Weapon::m_kCrossHairSpeedAutoAim[c], static_cast<int>(Weapon::m_kCameraSpeedAutoAim[c]),
               static_cast<int>(Weapon::m_kWeaponSpeedAutoAim[c]), Weapon::m_kCameraAutoCenterTimer[c]);
    PaintTuningPage(*this, kAutoAimPage, text);
}

// ---- bloom

void Main::InitBloomOption(int option) {
    if (option < 4 || option > 7) return;
    int v = 0;
    // Without a post-effect manager every knob rests at the bar's start.
    if (m_postEffects != nullptr) {
        if (option == 7) {
            v = static_cast<int>(m_postEffects->GetBlurFactor() * 2000.0f);
        } else {
            LibEffects::TFloatColor4 c = BloomColour(*m_postEffects, m_bloomTarget);
            const float component = option == 4 ? c.r : option == 5 ? c.g : c.b;
            v = static_cast<int>(component * kBloomScale);
        }
    }
    PlaceKnob(*this, kBloomPage, option, v, kBloomScale);
}

void Main::SetBloomOption(int option, int value) {
    if (m_postEffects == nullptr || option < 4 || option > 7) return;
    const int u = Clamp(value, 0, kBloomScale);
    if (option == 7) {
        m_postEffects->SetBlurFactor(static_cast<float>(u) / 2000.0f);
        return;
    }
    LibEffects::TFloatColor4 c = BloomColour(*m_postEffects, m_bloomTarget);
    float& component = option == 4 ? c.r : option == 5 ? c.g : c.b;
    component = static_cast<float>(u) / kBloomScale;
    SetBloomColour(*m_postEffects, m_bloomTarget, c);
}

void Main::InitBloomEditMenu() { InitTuningPage(*this, kBloomPage, s_slideBloomId); }

void Main::UpdateBloomEditMenu() {
    const int action = UpdateTuningPage(*this, kBloomPage, s_slideBloomId, s_slideBloomRefX);
    if (action < 0 || TuningBack(*this, action)) return;
    ClearPending(*this);
    switch (action) {
    case 199:
        m_bloomTarget = (m_bloomTarget >= 0 && m_bloomTarget < 2) ? m_bloomTarget + 1 : 0;
        PlaceAllKnobs(*this, kBloomPage);
        break;
    case 202:
        m_postEffectsOption = !m_postEffectsOption;
        break;
    case 204:
        if (m_postEffects != nullptr) m_postEffects->SwitchShowScene();
        break;
    default:
        break;
    }
}

void Main::PaintBloomEditMenu() {
    LibEffects::TFloatColor4 bloom, scene, threshold;
    float blur = 0.0f;
    if (m_postEffects != nullptr) {
        bloom = m_postEffects->GetBloomFactor();
        scene = m_postEffects->GetColorSceneFactor();
        threshold = m_postEffects->GetBloomThreshold();
        blur = m_postEffects->GetBlurFactor();
    }
    auto c255 = [](float v) { return static_cast<int>(v * 255.0f); };
    unsigned short text[kReadoutSize];
    __wsprintf(text, kReadoutSize, "BLOOM COLOR: %d %d %d\nSCENE COLOR: %d %d %d\nTHRESHOLD: %d %d %d\nBLUR: %d",
               c255(bloom.r), c255(bloom.g), c255(bloom.b), c255(scene.r), c255(scene.g), c255(scene.b),
               c255(threshold.r), c255(threshold.g), c255(threshold.b), static_cast<int>(blur * 100.0f));
    PaintTuningPage(*this, kBloomPage, text);
}
