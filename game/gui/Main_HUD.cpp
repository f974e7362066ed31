// The in-play HUD (screen 16): which controls show in which situation, the reaction to
// touches, the weapon and sniper strips, and the pause page (screen 15).
#include <cmath>
#include <initializer_list>

#include "engine/Lib.h"
#include "game/CInputJoystick.h"
#include "game/Main.h"
#include "game/entities/MC.h"
#include "game/entities/MCActor.h"
#include "game/entities/MCGlider.h"
#include "game/gui/CinematicMgr.h"
#include "game/gui/GUILevel.h"
#include "game/gui/Menu.h"
#include "game/net/NetworkGame.h"
#include "game/scene/Camera.h"
#include "game/scripting/Trigger.h"
#include "game/scene/CameraController.h"
#include "game/sound/SoundIds.h"
#include "game/sound/cSoundMngSDL.h"
#include "game/weapons/Weapon.h"
#include "platform/EventTrace.h"
#include "platform/System.h"

namespace {

// Touch areas and graphs of layout 16.
enum {
    // Runs the controls shown during play and the pause page over them. Each frame UpdateIGNormal
    // asks VisibilityFlags what the player may do now, writes the answer into layout 16 as touch
    // area kinds and graph visibility, and then acts only on released areas whose flag is set. The
    // highlight of pressed buttons follows from m_lastTouchedArea and m_touchedArea, so these must
    // be updated before UpdateIGSelection. Positions are computed from the initial layout values,
    // which lets the same calls repeat every frame without drift. The pause page calls the same
    // update without touches and handles its own rows in two stages, press and then action.
    A_PAUSE = 1, A_SNIPER = 3, A_GRENADE = 4, A_FLARE = 5, A_THROW_BACK = 6, A_ZOOM = 7, A_DASH = 9,
    A_DASH_LAYOUT3 = 10, A_CROUCH = 11, A_STAND = 12, A_STRIP = 13, A_SKIP = 22, A_USE = 23, A_LEAVE = 24,
    A_SPARE = 25, A_TANK_CLIMB = 26, A_SCOREBOARD = 33, A_HELPER0 = 34, A_HELPER_PANEL = 37,
    G_PAUSE = 43, G_ZOOM = 48, G_DASH_FIRST = 49, G_DASH_LAST = 53, G_CROUCH = 54, G_STAND = 55,
    G_HELPER0 = 76, G_HELPER_OFF0 = 79, G_SCOREBOARD = 82, G_HELPER_PANEL = 83
};

const int kPressedAnim = 44;   // animation offset of a pressed button
const int kPressedFrame = 70;  // frame offset of a pressed button without animation

// What the visibility pass decided this call; the touch handling acts only on these.
struct HudFlags {
    bool alive, multiplayer, factions, sniper, grenade, flare, throwBack, zoom, crouch, stand;
    bool use, leave, action, dash, tankClimb, weapons, gliderWarning, gliderStall, hint;
};

// Without a cinematic manager no cut-scene counts as playing.
bool CutScenePlays(Main const& g) {
    return g.m_cinematicMgr != nullptr && g.m_cinematicMgr->m_running;
}

HudFlags VisibilityFlags(Main& g) {
    // All flags start false, so without a player nothing is offered.
    HudFlags f = {};
    MCActor* a = g.m_player;
    if (a == nullptr) return f;
    int const flags = g.m_controlsFlags;
    f.alive = a->m_life > 0;
    f.multiplayer = g.IsMultiplayerGame();
    f.factions = f.multiplayer && g.m_networkGame != nullptr && !g.m_networkGame->IsClassicDeathMatch();
    f.sniper = a->IsInSniperZoom();
    // A side effect inside the query: it is repeated on each call while the player is dead or the
    // level has ended.
    if (a->m_life < 1 || g.m_levelEnded) g.MP3Menu_IGInterfaceOpenClose(true);
    // At a tank's or jeep's gun the soldier's own buttons are all withheld; an index of 0 or more
    // means the gun is in use.
    bool onVehicleGun = a->IsMC() && g.m_mc != nullptr && (g.m_mc->m_mgTank >= 0 || g.m_mc->m_mgJeep >= 0);
    bool controls = !CutScenePlays(g) && !a->IsInHeadShotSpecialEffect() && f.alive && !onVehicleGun &&
                    !g.m_levelEnded;
    if (controls && !a->IsInMeleeNoReact()) {
        // Grenade and flare exclude each other, so their two buttons are not shown together.
        if (!a->m_flareEnabled) {
            f.grenade = a->ShowIGMGrenade();
        } else {
            f.flare = a->ShowIGMFlare();
        }
        f.throwBack = a->ShowIGMThrowBack();
        // Bits of m_controlsFlags withhold single controls whatever the player could do: 0x800
        // crouch and stand, 0x1000 zoom, 0x2000 dash, 0x4000 weapons.
        f.zoom = a->CanShowZoom() && !(flags & 0x1000);
        f.crouch = a->CanEnterCrouch() && !(flags & 0x800);
        f.stand = a->CanExitCrouch() && !(flags & 0x800);
        bool gun = (a->CanEnterMG() || a->CanEnterFlak()) && !a->IsInThrowGrenade(-1);
        bool onGun = a->IsInMGMode(-1) || a->IsInFlakMode(-1);
        // Throwing a grenade back takes precedence over using a gun. Here onGun decides between
        // use and leave, so the gun alone does not offer both.
        f.use = gun && !f.throwBack && !onGun;
        f.leave = gun && onGun;
        f.action = a->m_actionPrompt != -1 && a->CanTriggerAction();
        f.dash = a->CanDash() && !(flags & 0x2000);
        f.tankClimb = a->CanClimbTank();
        if (a->IsGlider()) {
            if (g.m_mcGlider != nullptr) {
                f.gliderWarning = g.m_mcGlider->m_stallWarned;
                f.gliderStall = g.m_mcGlider->m_stalled;
            }
            // Must follow the assignments above, since it overrides them for the glider.
            f.crouch = f.stand = f.zoom = f.dash = f.grenade = false;
        }
        f.weapons = a->CanChangeWeapon() && !(flags & 0x4000) && !a->IsInMeleeNoReact();
    }
    f.hint = g.m_upperMessageId[1] == 437;
    // Outside the controls test on purpose of order: a jeep or tank that can be taken offers the
    // use button even when the block above was skipped.
    if (a->CanTakeJeep() || a->CanTakeTank()) f.use = true;
    return f;
}

// Accepts a null layout and an unknown area, which InitIGNormal relies on when no layout is
// loaded.
void SetKind(GUILevel* hud, int area, bool shown) {
    if (hud != nullptr && area >= 0 && area < hud->GetItemCount()) {
        hud->SetParamValue(area, GUILevel::PARAM_KIND, shown ? GUILevel::KIND_TOUCH_AREA : GUILevel::KIND_OFF);
    }
}

// The mask holds one bit per area. The 64-bit one is needed because areas such as 37 lie beyond an
// int's bits, and -1 gives false instead of an invalid shift.
bool Fires(uint64_t released, int area) {
    return area >= 0 && area < 64 && (released & (uint64_t(1) << area)) != 0;
}

bool InHud(GUILevel* hud, int item) {
    return hud != nullptr && item >= 0 && item < hud->GetItemCount();
}

}  // namespace

// ---- lookup tables

void GetTouchAndGraphIdForAction(int action, int& area, int& graph) {
    // Action 3 gives area 30 and graph 66; actions 3 and 5 share that graph. An action outside 0
    // to 5 gives -1 twice, which EnableTouchAreaAndGraph ignores.
    static const int kGraphs[6] = {63, 64, 65, 66, 67, 66};
    if (action < 0 || action > 5) {
        area = graph = -1;
        return;
    }
    area = 27 + action;
    graph = kGraphs[action];
}

// Areas without an entry give -1 and get no highlight from UpdateIGSelection; the dash is one of
// them, as UpdateIGNormal sets its pressed look itself.
int Main::GetIGNormalGraphIdFromTouchId(int area) {
    switch (area) {
    case 1: return 43;
    case 4: return 45;
    case 5: return 46;
    case 6: return 47;
    case 7: return 48;
    case 11: case 12: return 54;
    case 23: return 58;
    case 24: return 59;
    case 25: return 61;
    case 26: return 62;
    case 33: return 82;
    case 34: return 76;
    case 35: return 77;
    case 36: return 78;
    case 37: return 83;
    default: return -1;
    }
}

// ---- showing controls

void Main::EnableTouchAreaAndGraph(int area, int graph, int visible, int screen, bool mirror) {
    // Screen -1 stands for the HUD; area or graph -1 means that half is left out.
    GUILevel* layout = GetGuiLevel(screen == -1 ? SCREEN_HUD : screen);
    if (layout == nullptr) return;
    // With mirror false the position is not touched at all; with mirror true and a right-handed
    // setting it is put back to the initial one.
    bool const mirrored = mirror && m_leftHanded;
    if (area >= 0 && area < layout->GetItemCount()) {
        layout->SetParamValue(area, GUILevel::PARAM_KIND, visible ? GUILevel::KIND_TOUCH_AREA : GUILevel::KIND_OFF);
        if (mirror) {
            int x = layout->GetInitialParamValue(area, GUILevel::PARAM_X);
            int w = layout->GetInitialParamValue(area, GUILevel::PARAM_W);
            // Mirrors the whole box in the 480 wide screen: x 400 with w 60 becomes 20. Starting
            // from the initial value keeps repeated calls from flipping it back.
            layout->SetParamValue(area, GUILevel::PARAM_X, mirrored ? 480 - (x + w) : x);
        }
    }
    if (graph >= 0 && graph < layout->GetItemCount()) {
        layout->SetParamValue(graph, GUILevel::PARAM_VISIBLE, visible);
        if (mirror) {
            int x = layout->GetInitialParamValue(graph, GUILevel::PARAM_X);
            // A graph is mirrored as a point, without a width: x 430 becomes 50.
            layout->SetParamValue(graph, GUILevel::PARAM_X, mirrored ? 480 - x : x);
            layout->SetParamValue(graph, GUILevel::PARAM_DRAW_FLAGS, mirrored ? 16 : 0);
        }
    }
}

void Main::EnableControlsTouches(bool enable) {
    GUILevel* hud = GetGuiLevel(SCREEN_HUD);
    if (m_player == nullptr || hud == nullptr) return;
    // The three low bits of m_controlsFlags withhold look, move and fire one by one, even when
    // enable is true.
    bool const look = enable && !(m_controlsFlags & 0x1);
    bool const move = enable && !(m_controlsFlags & 0x2) && m_player->CanUseMoveJoystick();
    bool const fire = enable && !(m_controlsFlags & 0x4);
    switch (m_controlsLayout) {
    case 0:
    case 1: {
        SetKind(hud, 38, look);
        SetKind(hud, 39, look);
        SetKind(hud, 8, fire);
        SetKind(hud, 20, move);
        if (InHud(hud, 20)) {
            // Layout 1 makes the area 20 larger each way and moves it down by 20. The sums use
            // initial values, so calling this several times a frame does not make it grow further.
            int grow = m_controlsLayout == 1 ? 20 : 0;
            hud->SetParamValue(20, GUILevel::PARAM_Y, hud->GetInitialParamValue(20, GUILevel::PARAM_Y) + grow);
            hud->SetParamValue(20, GUILevel::PARAM_W, hud->GetInitialParamValue(20, GUILevel::PARAM_W) + grow);
            hud->SetParamValue(20, GUILevel::PARAM_H, hud->GetInitialParamValue(20, GUILevel::PARAM_H) + grow);
        }
        break;
    }
    // Each layout switches only its own areas; those of the other layouts stay off because
    // InitIGNormal disables all touch areas first.
    case 2:
        SetKind(hud, 18, move);
        SetKind(hud, 19, look);
        break;
    case 3:
        SetKind(hud, 21, look);
        SetKind(hud, 38, fire);
        SetKind(hud, 20, move);
        break;
    default:
        break;
    }
}

void Main::SetDashIcon(bool canDash, bool mirror) {
    // Reset before the early returns, so no icon is remembered when the dash is not offered.
    m_dashIconGraph = -1;
    GUILevel* hud = GetGuiLevel(SCREEN_HUD);
    // Testing the highest graph id covers the lower dash ids used below as well.
    if (hud == nullptr || m_mc == nullptr || !m_mc->IsMC() || !InHud(hud, G_DASH_LAST)) return;
    for (int g = G_DASH_FIRST; g <= G_DASH_LAST; ++g) hud->SetParamValue(g, GUILevel::PARAM_VISIBLE, 0);
    SetKind(hud, A_DASH, canDash);
    if (!canDash) return;
    bool const mirrored = mirror && m_leftHanded;
    int x = hud->GetInitialParamValue(A_DASH, GUILevel::PARAM_X);
    int y = hud->GetInitialParamValue(A_DASH, GUILevel::PARAM_Y);
    int dx = 0, dy = 0;
    // Layout 3 has its own place for the dash, given by another area; the difference is applied to
    // the button and to its icons alike.
    if (m_controlsLayout == 3) {
        dx = hud->GetInitialParamValue(A_DASH_LAYOUT3, GUILevel::PARAM_X) - x;
        dy = hud->GetInitialParamValue(A_DASH_LAYOUT3, GUILevel::PARAM_Y) - y;
    }
    if (mirrored) {
        x = 480 - (x + hud->GetInitialParamValue(A_DASH, GUILevel::PARAM_W));
        // On the mirrored side the shift runs the other way: x 400, w 60 and dx -30 give 20 + 30 =
        // 50, the mirror of a box at 370.
        dx = -dx;
    }
    hud->SetParamValue(A_DASH, GUILevel::PARAM_X, x + dx);
    hud->SetParamValue(A_DASH, GUILevel::PARAM_Y, y + dy);
    for (int g = G_DASH_FIRST; g <= G_DASH_LAST; ++g) {
        int gx = hud->GetInitialParamValue(g, GUILevel::PARAM_X);
        hud->SetParamValue(g, GUILevel::PARAM_X, (mirrored ? 480 - gx : gx) + dx);
        hud->SetParamValue(g, GUILevel::PARAM_Y, hud->GetInitialParamValue(g, GUILevel::PARAM_Y) + dy);
        hud->SetParamValue(g, GUILevel::PARAM_DRAW_FLAGS, 0);
    }
    // Indexed by the dash action; actions 3 and 4 share an icon, as do 5 and 6.
    static const int kIconOfMove[7] = {49, 50, 51, 52, 52, 53, 53};
    int move = m_mc->m_dashAction;
    // An action outside the table leaves the area active but shows no icon.
    if (move < 0 || move > 6) return;
    m_dashIconGraph = kIconOfMove[move];
    hud->SetParamValue(m_dashIconGraph, GUILevel::PARAM_VISIBLE, 1);
}

// Needs the touched area of the last call in m_lastTouchedArea; UpdateIGNormal saves it just
// before reading the new one.
void Main::UpdateIGSelection() {
    GUILevel* hud = GetGuiLevel(SCREEN_HUD);
    if (hud == nullptr) return;
    // Done whenever nothing is touched, not only on a change, so the pause button cannot stay in
    // its pressed look.
    if (m_touchedArea == -1 && InHud(hud, G_PAUSE)) {
        hud->SetParamValue(G_PAUSE, GUILevel::PARAM_ANIM, hud->GetInitialParamValue(G_PAUSE, GUILevel::PARAM_ANIM));
    }
    if (m_lastTouchedArea == m_touchedArea) return;
    // The old graph is restored before the new one is highlighted. Areas 11 and 12 share a graph,
    // and in the other order moving between them would remove the highlight.
    int g = GetIGNormalGraphIdFromTouchId(m_lastTouchedArea);
    if (g != -1 && InHud(hud, g)) {
        hud->SetParamValue(g, GUILevel::PARAM_FRAME, hud->GetInitialParamValue(g, GUILevel::PARAM_FRAME));
        hud->SetParamValue(g, GUILevel::PARAM_ANIM, hud->GetInitialParamValue(g, GUILevel::PARAM_ANIM));
    }
    g = GetIGNormalGraphIdFromTouchId(m_touchedArea);
    if (g != -1 && InHud(hud, g)) {
        int anim = hud->GetInitialParamValue(g, GUILevel::PARAM_ANIM);
        int frame = hud->GetInitialParamValue(g, GUILevel::PARAM_FRAME);
        // An animated button switches animation, a still one switches frame: animation 5 becomes
        // 49, or with no animation frame 3 becomes 73.
        if (anim >= 0) {
            hud->SetParamValue(g, GUILevel::PARAM_ANIM, anim + kPressedAnim);
        } else if (frame >= 0) {
            hud->SetParamValue(g, GUILevel::PARAM_FRAME, frame + kPressedFrame);
        }
    }
}

void Main::InitIGNormal() {
    GUILevel* hud = GetGuiLevel(SCREEN_HUD);
    // Comes first, because the calls after it change values that a reset would put back.
    if (hud != nullptr) hud->ResetAllValues();
    SetControlsPositionLeftHanded();
    if (hud != nullptr) hud->DisableTouchAreas();
    m_touchedArea = -1;
    m_musicControlTouched = -1;
    m_musicControlPrevTouched = -1;
    // Only the basic controls are switched on here; the others wait for the visibility pass of
    // UpdateIGNormal.
    SetKind(hud, A_PAUSE, true);
    SetKind(hud, A_STRIP, true);
    EnableControlsTouches(true);
    if (m_menu != nullptr) {
        m_menu->ResetMPIngameMenu();
        m_menu->m_scoreboardShown = 0;
    }
    m_weaponButtonPressed = 0;
    m_weaponScrollOffset = 0;
    m_scrollAccel = m_scrollSpeed = 0.0f;
    // -1 means no finger holds the strip, so the next touch takes a new anchor.
    m_weaponScrollAnchor = -1;
    m_dashIconGraph = -1;
    m_dashTouchSlot = -1;
}

// ---- the per-frame update

void Main::UpdateIGNormal(bool processTouches) {
    if (m_grenadeWarning & 1) {
        m_grenadeWarningTimer += m_frameTime;
        // Subtracting keeps the remainder, so the cycle does not lose time: 810 becomes 10.
        if (m_grenadeWarningTimer > 800) m_grenadeWarningTimer -= 800;
    } else {
        m_grenadeWarningTimer = 0;
    }
    MCActor* a = m_player;
    GUILevel* hud = GetGuiLevel(SCREEN_HUD);
    if (a == nullptr || hud == nullptr) return;

    // The visibility pass.
    HudFlags const f = VisibilityFlags(*this);
    struct Step { int area, graph; bool flag, mirror; };
    Step const steps[] = {
        {A_PAUSE, G_PAUSE, f.alive, false},     {A_STRIP, -1, f.weapons, false},
        {A_GRENADE, 45, f.grenade, false},      {A_FLARE, 46, f.flare, false},
        {A_THROW_BACK, 47, f.throwBack, false}, {A_ZOOM, G_ZOOM, f.zoom, true},
        {A_CROUCH, G_CROUCH, f.crouch, true},   {A_STAND, G_STAND, f.stand, true},
        {A_USE, 58, f.use, false},              {A_LEAVE, 59, f.leave, false},
        {A_SPARE, 61, false, false},            {A_TANK_CLIMB, 62, f.tankClimb, false},
        {-1, 74, f.gliderWarning, false},       {-1, 75, f.gliderStall, false},
        {A_SCOREBOARD, G_SCOREBOARD, f.multiplayer, false},
    };
    // Each entry is written on every call, so a control is hidden as soon as its flag falls, with
    // no separate step.
    for (Step const& s : steps) EnableTouchAreaAndGraph(s.area, s.graph, s.flag ? 1 : 0, -1, s.mirror);
    EnableTouchAreaAndGraph(-1, 84, f.hint ? 1 : 0, -1, false);
    EnableTouchAreaAndGraph(-1, 85, f.hint ? 1 : 0, -1, false);
    EnableTouchAreaAndGraph(-1, 70, 0, -1, false);
    EnableTouchAreaAndGraph(A_HELPER_PANEL, G_HELPER_PANEL, f.factions ? 1 : 0, -1, false);
    EnableTouchAreaAndGraph(A_SNIPER, -1, f.sniper ? 1 : 0, -1, false);
    if (f.factions && m_networkGame != nullptr) {
        bool const jpMap = IsJpMPLevel(m_levelId);
        for (int k = 0; k < 3; ++k) {
            bool available = m_networkGame->CanUseHelper(A_HELPER0 + k);
            // On these maps the third helper has neither a button nor its off picture.
            if (k == 2 && jpMap) {
                EnableTouchAreaAndGraph(A_HELPER0 + k, G_HELPER0 + k, 0, -1, false);
                EnableTouchAreaAndGraph(-1, G_HELPER_OFF0 + k, 0, -1, false);
            } else {
                // An available helper has an active area, and otherwise the off picture is shown;
                // the helper's normal graph is not changed here.
                EnableTouchAreaAndGraph(A_HELPER0 + k, -1, available ? 1 : 0, -1, false);
                EnableTouchAreaAndGraph(-1, G_HELPER_OFF0 + k, available ? 0 : 1, -1, false);
            }
        }
        EnableTouchAreaAndGraph(A_HELPER_PANEL, G_HELPER_PANEL, 1, -1, false);
    }
    // The pause page gets this far only, so the buttons behind it follow the player's state but no
    // prompt, dash or touch is handled.
    if (m_state != GS_PLAY) return;
    SetDashIcon(f.dash, true);
    // The old prompt is hidden before the new one is shown; since actions can share a graph, the
    // other order could hide the new prompt.
    if (m_shownActionId != a->m_actionPrompt) {
        int area, graph;
        GetTouchAndGraphIdForAction(m_shownActionId, area, graph);
        EnableTouchAreaAndGraph(area, graph, 0, -1, false);
    }
    m_shownActionId = a->m_actionPrompt;
    if (a->m_actionPrompt >= 0) {
        int area, graph;
        GetTouchAndGraphIdForAction(a->m_actionPrompt, area, graph);
        EnableTouchAreaAndGraph(area, graph, f.action ? 1 : 0, -1, false);
    }
    // The move, look and fire areas are off while the touched and released areas are read below,
    // so only buttons are found. They come back near the end of the method; with processTouches
    // false they stay off.
    EnableControlsTouches(false);
    // The skip area is switched on again at the end, and only while a cut-scene plays.
    for (int area : {int(A_SKIP), 14, 15, 16}) SetKind(hud, area, false);
    if (!processTouches) return;

    // The touches.
    m_lastTouchedArea = m_touchedArea;
    m_touchedArea = GetFirstTouchArea(TOUCH_HELD, SCREEN_HUD);
    // A mask rather than a single id, so several buttons released in one frame can each be handled
    // below.
    uint64_t const released = MarkReleasedAreas(SCREEN_HUD, false);
    // The back key pauses the game as the pause button does.
    if (f.alive && (Fires(released, A_PAUSE) || TakeBackKey())) {
        ResetInput();
        ResetSoundEffects();
        if (m_menu != nullptr) {
            m_menu->ResetMenu();
            m_menu->PushMenu(MENU_ID_PAUSE, SCREEN_PAUSE, SCREEN_HUD);
        }
        setState(GS_PAUSE);
    }
    Mp3Menu_IGInterfaceEnable(false);
    if (f.tankClimb && Fires(released, A_TANK_CLIMB)) a->SetTankMelee();
    // Grenade and flare start the same throw; as their flags exclude each other, at most one of
    // these two lines runs it.
    if (f.grenade && Fires(released, A_GRENADE)) a->TryEnterThrowGrenade(false);
    if (f.flare && Fires(released, A_FLARE)) a->TryEnterThrowGrenade(false);
    // The achievement counts only a throw that was accepted, not the press itself.
    if (f.throwBack && Fires(released, A_THROW_BACK) && a->TryEnterThrowGrenade(true)) {
        UpdateAchievementValue(2, 1);
    }
    if (f.zoom && Fires(released, A_ZOOM)) {
        hud->SetParamValue(G_ZOOM, GUILevel::PARAM_ANIM, hud->GetInitialParamValue(G_ZOOM, GUILevel::PARAM_ANIM));
        if (!a->m_inZoom) {
            a->EnterZoom();
        } else {
            a->ExitZoom(true);
        }
    }
    if ((f.crouch && Fires(released, A_CROUCH)) || (f.stand && Fires(released, A_STAND))) {
        a->EnterOrExitCrouch();
        for (int g : {G_CROUCH, G_STAND}) {
            hud->SetParamValue(g, GUILevel::PARAM_ANIM, hud->GetInitialParamValue(g, GUILevel::PARAM_ANIM));
        }
    }
    if (f.factions && m_menu != nullptr) {
        if (Fires(released, A_HELPER_PANEL)) {
            MP3Menu_IGInterfaceOpenClose(true);
            m_menu->SetMPIngameMenuOut(false);
            m_menu->m_scoreboardShown = 0;
            PlaySFX(SND_MENU_TOUCH, 0, false, true, -1, -1);
        }
        m_menu->UpdateMPIngameMenu();
        if (m_menu->IsMPIngameMenuOut()) {
            for (int k = 0; k < 3; ++k) {
                // Helpers are tried in order and the loop ends at the first release, so one frame
                // requests at most one.
                if (!Fires(released, A_HELPER0 + k)) continue;
                int player = m_networkGame != nullptr ? m_networkGame->m_localPlayerId : -1;
                int faction = m_networkGame != nullptr ? m_networkGame->GetPlayerFaction(-1) : 0;
                RequestSpawnAI(player, faction, k);
                // Requesting a helper fails achievement 24 for this attempt.
                SetAchievementFailed(24);
                break;
            }
        }
    }
    if (f.multiplayer && m_menu != nullptr && Fires(released, A_SCOREBOARD)) {
        MP3Menu_IGInterfaceOpenClose(true);
        m_menu->SetMPIngameMenuOut(true);
        m_menu->m_scoreboardShown = m_menu->m_scoreboardShown ? 0 : 1;
        PlaySFX(SND_MENU_TOUCH, 0, false, true, -1, -1);
    }
    // The dash acts while held.
    m_dashTouchSlot = -1;
    // Stays true unless a finger is on the dash, so dash mode also ends when the button is
    // withdrawn while held.
    bool release = true;
    if (f.dash) {
        m_dashTouchSlot = GetAreaTouchId(SCREEN_HUD, A_DASH, false);
        // With this bit set the icons' animation is not written here, so a value set elsewhere is
        // kept.
        bool const highlighted = (m_controlsFlags & 0x200000) != 0;
        for (int g = G_DASH_FIRST; g <= G_DASH_LAST && !highlighted; ++g) {
            int anim = hud->GetInitialParamValue(g, GUILevel::PARAM_ANIM);
            if (m_dashTouchSlot < 0) {
                hud->SetParamValue(g, GUILevel::PARAM_ANIM, anim);
            } else if (anim >= 0) {
                hud->SetParamValue(g, GUILevel::PARAM_ANIM, anim + kPressedAnim);
            }
        }
        if (m_dashTouchSlot >= 0) {
            a->SetDashMode(true);
            release = false;
        }
    }
    if (release) a->SetDashMode(false);
    // The scroll update stands before the release test so that it runs in each frame in which
    // weapons are offered; the strip has to move on after the finger has left.
    if (f.weapons && !UpdateWeaponScroll(A_STRIP) && Fires(released, A_STRIP)) {
        if (m_controlsLockMode == 3) LockControls(0);
        if (a->IsMC() && m_mc != nullptr) m_mc->ReloadWeapon(true);
    }
    if (f.use && Fires(released, A_USE)) {
        // Asks again what can be used, since the flag alone does not tell which. The order decides
        // when several apply: machine gun, flak, jeep, tank.
        if (a->CanEnterMG()) {
            a->EnterMG();
        } else if (a->CanEnterFlak()) {
            a->EnterFlak();
        } else if (a->CanTakeJeep()) {
            if (m_mc != nullptr) m_mc->EnterJeep();
        } else if (a->CanTakeTank()) {
            if (m_mc != nullptr) m_mc->EnterTank();
        }
    }
    if (f.leave && Fires(released, A_LEAVE)) {
        m_controlsFlags &= ~0x8000000;
        if (a->IsInMGMode(-1)) {
            a->ExitMG(true);
        } else if (a->IsInFlakMode(-1)) {
            a->ExitFlak(true);
        }
    }
    if (f.action) {
        int area, graph;
        GetTouchAndGraphIdForAction(a->m_actionPrompt, area, graph);
        if (Fires(released, area)) {
            // A copy, so the steps below keep to one action even if SetState changes the prompt.
            // It lies in 0 to 5, because any other prompt gives area -1, which cannot fire.
            int const kind = a->m_actionPrompt;
            a->m_actionPressed = true;
            // -1 means no state change, and in the next table no sound: action 2 enters state 284
            // and plays 91, while action 1 does neither.
            static const int kStates[6] = {362, -1, 284, 362, -1, 362};
            static const int kSounds[6] = {108, -1, 91, 130, 122, 92};
            if (kStates[kind] >= 0) a->SetState(kStates[kind], a->GetYaw());
            // This action starts exactly at its trigger, so the player is moved there, after which
            // the trigger is let go.
            if (kind == 2 && a->m_actionTrigger != nullptr) {
                a->m_pos->x = a->m_actionTrigger->m_pos->x;
                a->m_pos->y = a->m_actionTrigger->m_pos->y;
                a->m_pos->z = a->m_actionTrigger->m_pos->z;
                a->m_actionTrigger = nullptr;
            }
            if (kSounds[kind] >= 0) PlaySFX(kSounds[kind], 0, false, false, -1, -1);
        }
    }
    if (f.sniper) UpdateSniperMovement(A_SNIPER);
    // Read again instead of using the flags, since the handling above may have changed it.
    bool const cutScene = CutScenePlays(*this);
    if (cutScene) SetKind(hud, A_SKIP, true);
    // Ends the period in which the control areas were off; during a cut-scene or a melee without
    // reaction they remain off.
    EnableControlsTouches(!cutScene && !a->IsInMeleeNoReact());
    UpdateIGSelection();
    MP3Menu_IGInterfaceUpdateSelection();
    UpdateMeleeInterface();
}

void Main::UpdateMeleeInterface() {}

// ---- dash contract with the soldier

void Main::ClearDashPress() {
    // The held bit is dropped and the release bit set before HandPlayerInput, so the input handed
    // on already shows the dash as released.
    m_keysHeld &= ~0x1000;
    m_keysReleasedThisFrame |= 0x1000;
    HandPlayerInput();
    ClearPressedArea(SCREEN_HUD, A_DASH);
}

// Tells whether a finger still holds the dash after ClearDashPress. Unlike an ordinary look at the
// slots, it also examines those marked as consumed.
bool Main::CheckDashAreaPressedAfterClear() {
    GUILevel* hud = GetGuiLevel(SCREEN_HUD);
    if (hud == nullptr || hud->GetItemCount() <= A_DASH) return false;
    for (int slot = 0; slot < kTouchSlots; ++slot) {
        if (m_touchPos[slot].z == -1 && !m_touchConsumed[slot]) continue;
        if (hud->GetParamValue(A_DASH, GUILevel::PARAM_KIND) != GUILevel::KIND_TOUCH_AREA) continue;
        int x = hud->GetParamValue(A_DASH, GUILevel::PARAM_X), y = hud->GetParamValue(A_DASH, GUILevel::PARAM_Y);
        int w = hud->GetParamValue(A_DASH, GUILevel::PARAM_W), h = hud->GetParamValue(A_DASH, GUILevel::PARAM_H);
        // The edges count as inside. Both the start and the current position must pass, so a
        // finger that slid onto the button does not count.
        auto inside = [&](GLTvec3D const& p) { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; };
        if (!inside(m_touchStart[slot]) || !inside(m_touchPos[slot])) continue;
        if (hud->IsTouchAreaForcedDisabled(A_DASH)) continue;
        if (CheckActions(TOUCH_HELD, SCREEN_HUD, slot) == 0) continue;
        return true;
    }
    return false;
}

// ---- the weapon strip and the sniper strip

bool Main::UpdateWeaponScroll(int area) {
    MCActor* a = m_player;
    GUILevel* hud = GetGuiLevel(SCREEN_HUD);
    // When switching is not possible the whole scroll state is dropped, so a half-finished drag
    // does not continue later.
    if (a == nullptr || hud == nullptr || !InHud(hud, area) || !a->CanSwitchWeapon()) {
        m_weaponButtonPressed = 0;
        m_weaponScrollOffset = 0;
        m_scrollAccel = m_scrollSpeed = 0.0f;
        m_weaponScrollAnchor = -1;
        return false;
    }
    int const slot = GetAreaTouchId(SCREEN_HUD, area, false);
    int const w = hud->GetParamValue(area, GUILevel::PARAM_W);
    m_weaponButtonPressed = 0;
    bool const held = slot >= 0;
    if (held) {
        int x = static_cast<int>(m_touchPos[slot].x);
        // The anchor allows for the present offset, so catching the moving strip does not make it
        // jump: a finger at 200 with offset 30 gives anchor 170, and moving to 210 gives 40.
        if (m_weaponScrollAnchor < 0) m_weaponScrollAnchor = x - m_weaponScrollOffset;
        int offset = x - m_weaponScrollAnchor;
        // One drag covers at most one strip width to either side.
        m_weaponScrollOffset = offset < -w ? -w : offset > w ? w : offset;
        m_weaponButtonPressed = 1;
        m_scrollAccel = m_scrollSpeed = 0.0f;
    } else {
        m_weaponScrollAnchor = -1;
    }
    bool const changing = a->IsChangingWeapon(-1);
    int offset = m_weaponScrollOffset;
    // The spring rests while a weapon change is in progress.
    if (!held && offset != 0 && !changing) {
        int const old = offset;
        int const magnitude = offset < 0 ? -offset : offset;
        // Below a quarter of the width the strip is pulled back, otherwise pushed outward. With w
        // 100, offset 20 adds -4 to the acceleration, and offset 40 adds 0.2 * 60 = 12.
        if (magnitude < (w >> 2)) {
            m_scrollAccel += -0.2f * offset;
        } else {
            m_scrollAccel += (offset < 0 ? -0.2f : 0.2f) * (w - magnitude);
        }
        // Acceleration and speed both build up over frames: offset 20 with w 100 goes to 16, then
        // 4, and the next step crosses 0 and ends there.
        m_scrollSpeed += m_scrollAccel;
        offset = static_cast<int>(offset + m_scrollSpeed);
        // Stops exactly at the full width, which is the value the change test below looks for.
        if (offset > w && old <= w) {
            offset = w;
            m_scrollSpeed = 0.0f;
        }
        if (offset < -w && old >= -w) {
            offset = -w;
            m_scrollSpeed = 0.0f;
        }
        // Passing the rest position ends the movement, so the strip does not swing to the other
        // side.
        if ((offset < 0 && old > 0) || (offset > 0 && old < 0)) offset = 0;
        m_weaponScrollOffset = offset;
    }
    // Reaching a full width changes the weapon, also while the finger still holds the strip. A
    // strip moved left asks for 1, one moved right for -1.
    if ((offset >= w || offset <= -w) && !changing) a->TryChangeWeapon(-1, offset <= 0 ? 1 : -1);
    m_dragActive = held && m_weaponScrollOffset != 0;
    return m_dragActive != 0;
}

// Shifts the offset by one width toward the other side: with w 100, offset 100 becomes 0 and 60
// becomes -40. Clearing the anchor makes a finger still on the strip go on from the new offset.
void Main::ResetWeaponScroll() {
    GUILevel* hud = GetGuiLevel(SCREEN_HUD);
    int const w = InHud(hud, A_STRIP) ? hud->GetParamValue(A_STRIP, GUILevel::PARAM_W) : 0;
    if (m_weaponScrollOffset >= 1) {
        m_weaponScrollOffset -= w;
    } else if (m_weaponScrollOffset < 0) {
        m_weaponScrollOffset += w;
    }
    m_weaponScrollAnchor = -1;
}

void Main::UpdateSniperMovement(int area) {
    GUILevel* hud = GetGuiLevel(SCREEN_HUD);
    if (!InHud(hud, area)) return;
    int const slot = GetAreaTouchId(SCREEN_HUD, area, false);
    int const y0 = hud->GetParamValue(area, GUILevel::PARAM_Y);
    int const h = hud->GetParamValue(area, GUILevel::PARAM_H);
    // A strip without height cannot map a finger to a zoom level.
    if (slot < 0 || h <= 0) return;
    Camera* camera = m_cameraController != nullptr ? m_cameraController->m_currentCamera : nullptr;
    if (camera == nullptr) return;
    int const old = static_cast<int>(camera->m_fov);
    // Splits the height into eight steps above 7: with y0 80 and h 160, a finger at y 160 gives 80
    // * 8 / 160 + 7 = 11. The top gives the narrowest view.
    int level = (static_cast<int>(m_touchPos[slot].y) - y0) * 8 / h + 7;
    // Keeps the view angle within 7 to 15 for a finger beyond either end of the strip.
    level = level < 7 ? 7 : level > 15 ? 15 : level;
    camera->m_fov = static_cast<float>(level);
    // Sounds only when the whole number changes, so a resting finger is silent.
    if (level != old) PlaySFX(SND_SNIPER_ZOOM_STEP, 0, false, false, -1, -1);
}

// ---- the pause page (screen 15)

void Main::InitIGMenu() {
    if (GUILevel* page = GetGuiLevel(SCREEN_PAUSE)) page->ResetAllValues();
    m_firstRowArea = 1;
    InitCurrentMenu(MENU_ID_PAUSE, 175);
    m_menuVisibleRows = 5;
    m_listFading = 0;
    bool const single = !IsMultiplayerGame();
    // The checkpoint and restart entries are offered in single player only.
    EnableMenuItem(180, single, -1);
    EnableMenuItem(179, single, -1);
    // Coming from a yes/no dialog, the sounds were already dealt with when the pause page first
    // opened, so the step is skipped.
    if (m_prevGuiScreen != SCREEN_CONFIRM) {
        if (single) {
            if (m_soundMgr != nullptr) {
                bool allBusy = true;
                // A record of -1 marks a free channel. Only if all six are taken is one stopped,
                // the first whose record lies below 109.
                for (int c = 0; c < 6; ++c) allBusy = allBusy && m_soundMgr->GetChannelRecord(c) != -1;
                if (allBusy) {
                    for (int c = 0; c < 6; ++c) {
                        if (m_soundMgr->GetChannelRecord(c) < 109) {
                            m_soundMgr->StopSnd(c);
                            break;
                        }
                    }
                }
                // The music is noted only when none is noted yet, so opening the page again does
                // not overwrite the track; resuming play sets it back to -1.
                if (m_soundMgr->Isbackgroundplaying() && m_soundMgr->m_musicToResume == -1) {
                    m_soundMgr->m_musicToResume = Mix_currentMusicID;
                }
            }
            PauseAllSounds();
        } else {
            StopAllMusicAndSounds(false, true);
        }
        // Returning from the options or help pages, or being suspended, does not play the opening
        // sound.
        if (m_prevGuiScreen != SCREEN_OPTIONS_IN_GAME && m_prevGuiScreen != SCREEN_HELP && !m_isSuspended) {
            PlaySFX(SND_PAGE_OPEN, 0, false, true, -1, -1);
        }
    }
    MP3Menu_IGInterfaceUpdateSelection();
}

void Main::UpdateIGMenu() {
    // Keeps the HUD's buttons in step with the player; false means its touches are not handled
    // while this page is open.
    if (m_state != GS_MENUS) UpdateIGNormal(false);
    UpdateGrid();
    int const held = GetFirstTouchArea(TOUCH_HELD, m_guiScreen);
    int released = GetFirstTouchArea(TOUCH_RELEASED, m_guiScreen);
    ProcessOptionSelected(held);
    m_touchedArea = held;
    // Second stage of a press: the chosen area stays lit until its animation is done, and then it
    // is treated as released once more so that the action below runs.
    if (m_pressedArea >= 0) {
        m_touchedArea = m_pressedArea;
        if (!m_pressedAnimDone) return;
        released = m_pressedArea;
    }
    if (released >= m_firstRowArea) {
        // Converts the touch area to a row entry: area 3 with first area 1 and no hidden lead rows
        // gives index 2.
        int index = released - m_firstRowArea + m_hiddenLeadRows;
        int const* row = MENU_ITEMS[MENU_ID_PAUSE];
        if (index < 0 || index >= kMenuRowLength || row[index] < 0) return;
        // Hidden rows have no area of their own, so each one at or before the index moves it on by
        // one. With entries 1 and 2 hidden, index 1 becomes 3. Bottom buttons are not shifted.
        if (!(row[index] & MENU_BOTTOM_BUTTON)) {
            for (int i = 0; i <= index && i < kMenuRowLength; ++i) {
                if (row[i] >= 0 && (row[i] & MENU_HIDDEN)) ++index;
                // The shifted index has run into the bottom buttons, so the touched area belongs
                // to no row.
                if (index >= m_menuItemCount - m_menuBottomButtonCount) return;
            }
        }
        // Checked again because the index may have moved since the first test.
        if (index >= kMenuRowLength || row[index] < 0 || (row[index] & (MENU_DISABLED | MENU_HIDDEN))) return;
        // First stage: only remembers the press and leaves, so the action waits for a later call.
        if (m_pressedArea < 0) {
            m_pressedArea = m_touchedArea = released;
            EventTrace::Event("press area=%d", released);  // as a menu page's press (PressOrAct)
            return;
        }
        // No area has the value -2, so UpdateGUI sees a change and restarts the press frame count.
        m_lastTouchedArea = -2;
        int const id = row[index] & MENU_TEXT_MASK;
        // Only resuming play works without a menu object, as the other entries push a page onto
        // it.
        if (m_menu == nullptr && id != 168) return;
        switch (id) {
        case 177:
            PlaySFX(SND_MENU_CONFIRM, 0, false, true, -1, -1);
            m_menu->PushMenu(MENU_ID_OPTIONS_IN_GAME, SCREEN_OPTIONS_IN_GAME, -1);
            break;
        case 180:
            PlaySFX(SND_MENU_CONFIRM, 0, false, true, -1, -1);
            m_menu->PushMenu(MENU_ID_CONFIRM_CHECKPOINT, SCREEN_CONFIRM, -1);
            break;
        case 179:
            PlaySFX(SND_MENU_CONFIRM, 0, false, true, -1, -1);
            m_menu->PushMenu(MENU_ID_CONFIRM_RESTART, SCREEN_CONFIRM, -1);
            break;
        case 13:
            PlaySFX(SND_MENU_CONFIRM, 0, false, true, -1, -1);
            m_menu->PushMenu(MENU_ID_HELP, SCREEN_HELP, -1);
            break;
        case 178: {
            int confirm = MENU_ID_CONFIRM_QUIT;
            if (IsMultiplayerGame()) {
                // A player alone in the match gets a different question from one who leaves others
                // behind.
                confirm = m_networkGame != nullptr && m_networkGame->m_playerCount == 1 ? MENU_ID_CONFIRM_QUIT_MATCH
                                                                                        : MENU_ID_CONFIRM_LEAVE_MATCH;
            }
            PlaySFX(SND_MENU_CONFIRM, 0, false, true, -1, -1);
            m_menu->PushMenu(confirm, SCREEN_CONFIRM, -1);
            break;
        }
        case 168:
            setState(GS_PLAY);
            SetGuiScreenId(-1, SCREEN_HUD);
            InitIGNormal();
            if (!IsMultiplayerGame()) {
                int const music = m_soundMgr != nullptr ? m_soundMgr->m_musicToResume : -1;
                System::Println("Music to resume> %d", music);
                // The noted track is started only if no music is on already.
                if (music != -1 && m_soundMgr != nullptr && !m_soundMgr->m_musicOn) {
                    PlayMenuMusic(music, false, true, -1);
                }
                // Cleared so that the next pause notes its own track.
                if (m_soundMgr != nullptr) m_soundMgr->m_musicToResume = -1;
                ResumeAllSounds();
            } else {
                // In multiplayer the pause page stopped the sounds instead of pausing them, so
                // there is nothing to resume and the timers start from zero.
                m_ambientElapsed = m_ambientDelay = m_actionElapsed = m_actionPeriod = 0;
            }
            PlaySFX(SND_MENU_BACK, 0, false, true, -1, -1);
            RestartActorStateSounds();
            UpdateDamageEffect();
            ResetInput();
            break;
        default:
            // An entry without an action drops the press; otherwise it would stay pending and the
            // page would take no other.
            m_pressedArea = -1;
            m_pressedAnimDone = false;
            break;
        }
    }
    // Evaluated after the action, so a pushed page or a return to play hides the status bar in the
    // same call.
    ShowStatusBar(m_currentMenu == MENU_ID_PAUSE && m_state != GS_PLAY);
}
