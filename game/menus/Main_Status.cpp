// The status page (GUI screen 33, menus 23 to 29): one wrapped message on item 1 and the back
// button on area 2, which acts at its release. Menu 28 waits for a match to be joined.
#include <GLES/gl.h>

#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/Menu.h"
#include "game/menus/MenuIds.h"
#include "game/net/NetworkGame.h"
#include "game/net/CSkarnet.h"
#include "game/sound/SoundIds.h"

namespace {
// Shows a message until the player goes back, and carries the steps into and out of a network
// match. OnConnectedToServer flags the connection and arms m_joinMarker; UpdateStatusMenu, polling
// on the join menu, then sends the settings and opens the faction page once players are counted.
// Going back from a join menu and QuitMP2MM both end the connection through Disconnect.
const int kFirstArea = 2;
const int kBackArea = 2;
const int kResetTitle = 240;
}  // namespace

void Main::InitStatusMenu() {
    GUILevel* layout = GetGuiLevel(SCREEN_STATUS);
    if (layout != nullptr) layout->ResetAllValues();
    m_firstRowArea = kFirstArea;
    // Only the save reset message has a title; the other menus pass -1.
    InitCurrentMenu(m_currentMenu, m_currentMenu == MENU_ID_STATUS_SAVE_RESET ? kResetTitle : -1);
}

namespace {
const int kSettingsToSend = -1000;
const int kSettingsSent = 2500;
const int kAllDevices = 0x8400;
const int kNoTimeLimit = 0x7FFFFFFF;

// A host shuts down its server, while a client only ends its own connection.
void Disconnect(NetworkGame& net) {
    if (net.m_isHost) {
        net.DisconnectServer(-1);
    } else {
        net.DisconnectClient();
    }
}
}  // namespace

// The join wait is handled before the touches, and each change of page returns at once, so a touch
// is not applied to the page just opened.
void Main::UpdateStatusMenu() {
    UpdateGrid();
    NetworkGame* net = m_networkGame;
    if (m_currentMenu == MENU_ID_STATUS_JOIN_WAIT && net != nullptr) {
        if (UpdateLobbyConnectionStatus() == 0) return;  // the online connection was lost
        if (net->m_connected) {
            // The marker is changed right after sending, so the settings go out once for each
            // connection, not on every frame of the wait.
            if (m_joinMarker == kSettingsToSend) {
                net->SendUserSettings();
                if (!net->m_isHost) net->StartService(net->m_dataServiceId, kAllDevices, kNoTimeLimit);
                m_joinMarker = kSettingsSent;
            }
            // Being connected is not enough: the page stays, with its back button working, until
            // at least one player is counted.
            if (net->m_playerCount > 0) {
                m_onlineWaitState = 0;
                m_menu->ChangeMenu(MENU_ID_FACTION, net->GetMap() != 0 ? SCREEN_FACTION_OTHER_MAP : SCREEN_FACTION, -1);
                return;
            }
        } else if (!net->m_connecting) {
            // Neither connected nor still trying means the attempt has failed.
            m_menu->ChangeMenu(MENU_ID_STATUS_JOIN_FAILED, SCREEN_STATUS, -1);
            return;
        }
    }
    const int held = GetFirstTouchArea(TOUCH_HELD, SCREEN_STATUS);
    int released = GetFirstTouchArea(TOUCH_RELEASED, SCREEN_STATUS);
    ProcessOptionSelected(held);
    m_touchedArea = held;
    if (m_pressedArea == kBackArea) {
        // The back key: the page acts as on a release of its button.
        m_pressedArea = -1;
        m_pressedAnimDone = false;
        released = kBackArea;
    }
    if (released != kBackArea) return;
    // The test relies on the join menus having consecutive ids, from JOIN_FAILED up to JOIN_WAIT.
    if (net != nullptr && m_currentMenu >= MENU_ID_STATUS_JOIN_FAILED && m_currentMenu <= MENU_ID_STATUS_JOIN_WAIT) {
        Disconnect(*net);
        if (!net->IsOnline()) {
            // Search for games anew.
            if (!net->m_isHost) {
                net->Init();
                net->StartClient(net->m_useBluetooth);
            }
        } else if (m_menu->GetParentMenu() != MENU_ID_MP_CREATE && CSkarnet::Instance() != nullptr) {
            CSkarnet::Instance()->GetLobbyList();
        }
    }
    m_lastTouchedArea = -2;
    m_menu->PopMenu(1);
    PlaySFX(SND_MENU_BACK, 0, false, false, -1, -1);
    ResetInput();
}

void Main::OnConnectedToServer() {
    if (m_networkGame != nullptr) {
        m_networkGame->m_connecting = false;
        m_networkGame->m_connected = true;
    }
    m_joinMarker = kSettingsToSend;
}

void Main::PaintStatusMenu() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    PaintMenu(SCREEN_STATUS, 1, false, false);
}

// Leaves a match for the front end. The score is handed over before Disconnect, and only for an
// online game with a known player; other matches skip the upload but still save.
void Main::QuitMP2MM() {
    NetworkGame* net = m_networkGame;
    if (net != nullptr) {
        if (net->IsOnline() && CSkarnet::Instance() != nullptr) {
            NetworkPlayer* me = net->GetThisPlayer();
            if (me != nullptr)
                CSkarnet::Instance()->UploadScore(me->kills, me->deaths, me->headShots, me->dogTagsEarned, 1);
        }
        Disconnect(*net);
    }
    // Saved also when no score went out; the backup only after the main file.
    SaveProfileAndBothFiles();
    StopAllMusicAndSounds(true, true);
    setState(GS_MENUS_LOADING);
}
