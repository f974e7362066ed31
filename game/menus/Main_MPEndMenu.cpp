// The end-of-match page (menu 63, screen 32 over the HUD): the score table of the match
// just played, rematch and quit, in state 70 over the frozen game.
#include <GLES/gl.h>

#include "engine/OGL2D.h"
#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/Menu.h"
#include "game/menus/MenuIds.h"
#include "game/net/NetworkGame.h"
#include "game/sound/SoundIds.h"
#include "game/net/CSkarnet.h"

namespace {
// Row entries carry these numbers in their MENU_TEXT_MASK bits, so they serve both to switch an
// entry on or off and to recognise the one tapped.
const int kTextRematch = 104;
const int kTextQuit = 178;
const int kSoundWin = 89;
const int kSoundLose = 48;
}  // namespace

// The local player won the match that ended: in a deathmatch by leading the kills, in a team
// match with its side (a draw counts as a win for both sides). Without a slot it lost.
bool Main::IsMPMatchWon() {
    if (m_networkGame == nullptr) return false;
    NetworkGame& net = *m_networkGame;
    NetworkPlayer* me = net.GetThisPlayer();
    if (me == nullptr) return false;
    int mySlot = -1;
    // The player's slot number is needed because the kill ranking below is compared by slot. The
    // second bound keeps the walk within MAX_PLAYERS whatever the player count says.
    for (int i = 0; i < net.m_playerCount && i < NetworkGame::MAX_PLAYERS; ++i) {
        if (net.GetSlot(i) == me) mySlot = i;
    }
    if (mySlot < 0) return false;
    if (net.IsClassicDeathMatch()) {
        int sorted[NetworkGame::MAX_PLAYERS];
        int const n = net.GetSortedPlayers(true, sorted);
        // Only the first place wins: a player level on kills but sorted second gets false.
        return n > 0 && sorted[0] == mySlot;
    }
    int const winner = net.GetWinningTeam();
    // The sign of winner names the side: 1 gives true for the Allies and false for the others, -1
    // the reverse, and 0 passes both tests.
    return me->faction == MPUserSettings::FACTION_ALLIES ? winner >= 0 : winner < 1;
}

void Main::SetMPEndMenu(bool noJingle) {
    if (m_multiplayerMode == 0 || m_networkGame == nullptr || m_menu == nullptr) return;
    // A repeated call while the page is already up does nothing, so the page is not pushed twice
    // and the jingle does not start over.
    if (m_state == GS_PAUSE && m_currentMenu == MENU_ID_MATCH_END) return;
    MP3Menu_IGInterfaceOpenClose(true);
    ResetSoundEffects();
    // This has to come before the jingle below, which it would otherwise silence.
    StopAllMusicAndSounds(true, true);
    m_menu->ResetMenu();
    m_menu->PushMenu(MENU_ID_MATCH_END, SCREEN_MATCH_END, SCREEN_HUD);
    EnableMenuItem(kTextRematch, m_networkGame->m_isHost, -1);
    if (!noJingle) {
        if (IsMPMatchWon()) {
            PlaySFX(kSoundWin, 0, true, false, -1, -1);
        } else {
            PlaySFX(kSoundLose, 0, false, false, -1, -1);
        }
    }
    setState(GS_PAUSE);
    MP3Menu_IGInterfaceOpenClose(true);
}

// UpdateMPEndMenu sets the same entry again on each pass, so the change lasts only if
// m_rematchAllowed or m_isHost is set by then.
void Main::EnableRematchOnClient() {
    if (m_multiplayerMode != 0 && m_state == GS_PAUSE && m_currentMenu == MENU_ID_MATCH_END) {
        EnableMenuItem(kTextRematch, true, -1);
    }
}

void Main::InitMPEndMenu() {
    GUILevel* layout = GetGuiLevel(SCREEN_MATCH_END);
    if (layout != nullptr) layout->ResetAllValues();
    m_firstRowArea = 0;
    bool const local = m_networkGame == nullptr || m_networkGame->m_isLocal;
    InitCurrentMenu(m_currentMenu, local ? 50 : 51);
    // UpdateMPEndMenu takes no touches while this is set.
    m_listFading = 1;
    m_listFadeTarget = 10.0f;
}

void Main::UpdateMPEndMenu() {
    UpdateGrid();
    NetworkGame* net = m_networkGame;
    if (net == nullptr) return;
    // Done ahead of the fade check, so the rematch entry follows the network state even while
    // touches are still ignored.
    EnableMenuItem(kTextRematch, net->m_rematchAllowed || net->m_isHost, -1);
    if (m_listFading) return;
    int held = GetFirstTouchArea(TOUCH_HELD, SCREEN_MATCH_END);
    int released = GetFirstTouchArea(TOUCH_RELEASED, SCREEN_MATCH_END);
    ProcessOptionSelected(held);
    if (!TakeMenuPress(held, released)) return;
    // With the first row at area 0, this drops a negative area, and the area number is then the
    // row index.
    if (released < m_firstRowArea) return;
    int const index = released - m_firstRowArea;
    if (index >= m_menuItemCount || m_currentMenu != MENU_ID_MATCH_END) return;
    int const entry = MENU_ITEMS[m_currentMenu][index];
    if (entry & (MENU_DISABLED | MENU_HIDDEN)) return;
    if (!PressOrAct(released)) return;
    switch (entry & MENU_TEXT_MASK) {
    case kTextRematch: {
        NetworkPlayer* me = net->GetThisPlayer();
        // Scores are uploaded only for a match that is not local, and on this path only when
        // rematch is chosen.
        if (!net->m_isLocal && me != nullptr && CSkarnet::Instance() != nullptr) {
            CSkarnet::Instance()->UploadScore(me->kills, me->deaths, me->headShots, me->dogTagsEarned, 1);
        }
        // The jingles are stopped before the background music resumes, so they do not play over
        // each other.
        if (IsSFXPlaying(kSoundWin, 0)) StopSFX(kSoundWin);
        if (IsSFXPlaying(kSoundLose, 0)) StopSFX(kSoundLose);
        net->ReMatch();
        m_menu->m_scoreboardShown = 0;
        setState(GS_PLAY);
        SetGuiScreenId(-1, SCREEN_HUD);
        ResumeBGMusic();
        RestartActorStateSounds();
        UpdateDamageEffect();
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        break;
    }
    case kTextQuit:
        // A host or a connected player must confirm first; otherwise the match is left at once.
        if (net->m_isHost || net->m_connected) {
            m_menu->PushMenu(MENU_ID_CONFIRM_QUIT_MATCH, SCREEN_CONFIRM, -1);
        } else {
            QuitMP2MM();
        }
        // The jingle ends even if the confirmation page was only opened, so backing out of it does
        // not bring the sound back.
        if (IsSFXPlaying(kSoundWin, 0)) StopSFX(kSoundWin);
        if (IsSFXPlaying(kSoundLose, 0)) StopSFX(kSoundLose);
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        break;
    default:
        // An entry without an action drops the press, so it does not stay marked as pressed.
        m_pressedArea = -1;
        m_pressedAnimDone = false;
        break;
    }
}

void Main::PaintMPEndMenu() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    OGL2DBeginDraw();
    // The score table is drawn first, so the menu rows land on top of it.
    PaintMPStatistics(true);
    PaintMenu(SCREEN_MATCH_END, m_firstRowArea, m_state != GS_MENUS, false);
    OGL2DEndDraw();
}
