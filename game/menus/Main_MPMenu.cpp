// The multiplayer entry page (menu 51, screen 22), the transport choice (menu 52) and the
// local-game page (menu 53, both screen 21), the settings screen 23 that shares their update,
// and the pages state 10 pushes again when a match ends.
#include <GLES/gl.h>

#include "engine/Font.h"
#include "engine/Sprite.h"
#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/Menu.h"
#include "game/menus/MenuIds.h"
#include "game/net/MPOnline.h"
#include "game/net/NetworkBluetooth.h"
#include "game/net/NetworkGame.h"
#include "game/sound/SoundIds.h"
#include "game/net/CSkarnet.h"

namespace {
const int kTitleEntry = 16;
const int kTitleTransport = 50;
const int kTitleOnline = 51;
const int kTitleBluetooth = 52;
const int kTitleWifi = 53;
const int kTitleSettings = 56;
// The number of update passes that go by before the network is checked, which gives the wait panel
// time to be painted. A negative m_onlineDelay means no wait is running.
const int kOnlineDelayFrames = 10;
const int kPopupNoLocalNetwork = 66;
const int kPopupBluetoothHint = 68;
const int kPopupOnlineUnreachable = 150;
const int kTextOnlineWait = 1672;
const int kWaitLayout = SCREEN_LOADING;
const unsigned int kColourTitle = 0xC90101;

// The actions are the text ids of the menu entries, compared after the flag bits are masked off.
// Changing an entry's text in MENU_ITEMS therefore changes what it does.
enum {
    ACTION_BLUETOOTH = 52,
    ACTION_WIFI = 53,
    ACTION_HOST = 54,
    ACTION_JOIN = 55,
    ACTION_LOCAL_GAME = 77,
    ACTION_ONLINE = 78,
    ACTION_BACK = 168,
};
}  // namespace

// A client is never the online server, nor is the host of a local match.
bool Main::IsMPOnlineServer() const {
    return m_networkGame != nullptr && !m_networkGame->m_isLocal && m_networkGame->m_isHost;
}

// Shared by the entry, transport and local-game pages, which differ here in their title. The
// local-game title follows m_useBluetooth, so that flag should be right when the page opens.
void Main::InitMPMenu() {
    GUILevel* layout = GetGuiLevel(m_guiScreen);
    if (layout != nullptr) layout->ResetAllValues();
    m_firstRowArea = 0;
    NetworkGame* net = m_networkGame;
    int title = kTitleTransport;
    if (m_currentMenu == MENU_ID_MP_ENTRY) {
        title = kTitleEntry;
    } else if (m_currentMenu == MENU_ID_MP_LOCAL) {
        if (net != nullptr) net->m_localPagesOpen = true;
        title = net != nullptr && net->m_useBluetooth ? kTitleBluetooth : kTitleWifi;
    } else {
        title = net == nullptr || net->m_isLocal ? kTitleTransport : kTitleOnline;
    }
    InitCurrentMenu(m_currentMenu, title);
    m_listFading = 1;
    m_listFadeTarget = 10.0f;
    m_onlineDelay = -1;
}

void Main::InitMPSettingsMenu() {
    GUILevel* layout = GetGuiLevel(m_guiScreen);
    if (layout != nullptr) layout->ResetAllValues();
    m_firstRowArea = 0;
    InitCurrentMenu(m_currentMenu, kTitleSettings);
    m_listFading = 1;
    m_listFadeTarget = 10.0f;
    m_onlineDelay = -1;
}

namespace {
// The wifi branch of actions 77 and 53: the local-game page when the local network is up.
void OpenLocalGamePage(Main& game, NetworkGame& net) {
    if (MP_IsWLanEnabled()) {
        game.m_menu->PushMenu(MENU_ID_MP_LOCAL, SCREEN_MP_LOCAL, -1);
        game.m_menuTitle = kTitleWifi;
        net.m_connectionType = 2;
    } else {
        game.m_menu->SetPopup(kPopupNoLocalNetwork);
        net.m_connectionType = 0;
    }
    net.m_useBluetooth = false;
}
}  // namespace

void Main::UpdateMPMenu() {
    UpdateGrid();
    if (m_listFading) return;
    NetworkGame* net = m_networkGame;
    // The countdown swallows input while it runs. From 10 it takes ten passes to reach 0, and the
    // next pass checks the network, opens the login page or a popup, and drops the counter below 0
    // to end the wait.
    if (m_onlineDelay >= 0) {
        if (m_onlineDelay == 0) {
            if (MP_IsWLanEnabled2()) {
                m_menu->PushMenu(MENU_ID_ONLINE_LOGIN, SCREEN_ONLINE_LOGIN, -1);
                m_menuTitle = kTitleOnline;
            } else {
                m_menu->SetPopup(kPopupOnlineUnreachable);
                if (net != nullptr) net->m_connectionType = 0;
            }
        }
        --m_onlineDelay;
        return;
    }
    int held = GetFirstTouchArea(TOUCH_HELD, m_guiScreen);
    int released = GetFirstTouchArea(TOUCH_RELEASED, m_guiScreen);
    ProcessOptionSelected(held);
    if (!TakeMenuPress(held, released)) return;
    if (released < m_firstRowArea) return;
    int index = released - m_firstRowArea;
    if (index >= m_menuItemCount || m_currentMenu < 0 || m_currentMenu >= kMenuRows) return;
    int entry = MENU_ITEMS[m_currentMenu][index];
    // Disabled and hidden entries keep their place in the row, so their areas can still be touched
    // and have to be turned away here.
    if (entry & (MENU_DISABLED | MENU_HIDDEN)) return;
    if (!PressOrAct(released)) return;
    if (net == nullptr) {
        m_pressedArea = -1;
        m_pressedAnimDone = false;
        return;
    }
    switch (entry & MENU_TEXT_MASK) {
    case ACTION_LOCAL_GAME:
        net->m_isLocal = true;
        net->SetMPName(net->HostName());
        // Without Bluetooth there is no transport to choose, so that page is skipped and the wifi
        // check runs directly.
        if (NetworkBluetooth::IsAvailable()) {
            m_menu->PushMenu(MENU_ID_MP_TRANSPORT, SCREEN_MP_LOCAL, -1);
            m_menuTitle = kTitleTransport;
        } else {
            OpenLocalGamePage(*this, *net);
        }
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        break;
    case ACTION_ONLINE:
        // Clearing both flags makes IsMPOnlineServer false until the player hosts a match. The
        // login page is opened by the countdown above, not here.
        net->m_isHost = false;
        net->m_isLocal = false;
        m_onlineDelay = kOnlineDelayFrames;
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        break;
    case ACTION_BLUETOOTH:
        m_menu->PushMenu(MENU_ID_MP_LOCAL, SCREEN_MP_LOCAL, -1);
        // The title is set by hand because m_useBluetooth is set after the push, too late for the
        // page's own choice of title.
        m_menuTitle = kTitleBluetooth;
        net->m_useBluetooth = true;
        net->m_isLocal = true;
        net->m_connectionType = 3;
        // The hint is shown the first time and the flag is then cleared, so it does not come up on
        // later visits.
        if (m_bluetoothHintPending) {
            m_menu->SetPopup(kPopupBluetoothHint);
            m_bluetoothHintPending = 0;
        }
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        break;
    case ACTION_WIFI:
        OpenLocalGamePage(*this, *net);
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        break;
    case ACTION_HOST:
        // Bluetooth is started before the map page opens, and going back from that page disposes
        // of it. The second argument of Start is true for a host and false for a joining client.
        net->m_isHost = true;
        net->m_isLocal = true;
        if (net->m_useBluetooth) NetworkBluetooth::Start(true, true);
        m_menu->PushMenu(MENU_ID_MAP_SELECT, SCREEN_MAP_SELECT, -1);
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        break;
    case ACTION_JOIN:
        net->m_isHost = false;
        net->m_isLocal = true;
        if (net->m_useBluetooth) NetworkBluetooth::Start(true, false);
        // The search is started before the server list opens. The faction page repeats these two
        // calls when a local client backs out of it.
        net->Init();
        net->StartClient(net->m_useBluetooth);
        m_menu->PushMenu(MENU_ID_SERVER_LIST, SCREEN_SERVER_LIST, -1);
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        break;
    case ACTION_BACK:
        // The pop comes first, so m_currentMenu is then tested as the page returned to. Back on
        // the entry or transport page the transport choice is undone, which also keeps
        // RebuildMultiplayerMenus from reopening pages for it.
        m_menu->PopMenu(1);
        if (m_currentMenu == MENU_ID_MP_ENTRY || m_currentMenu == MENU_ID_MP_TRANSPORT) {
            net->m_useBluetooth = false;
            net->m_connectionType = 0;
            m_menuTitle = m_currentMenu == MENU_ID_MP_ENTRY ? kTitleEntry : kTitleTransport;
        }
        PlaySFX(SND_MENU_BACK, 0, false, false, -1, -1);
        break;
    default:
        m_pressedArea = -1;
        m_pressedAnimDone = false;
        break;
    }
}

void Main::PaintMPMenu(bool animatedBackground) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // During the countdown the wait panel replaces the menu, matching the update, which ignores
    // touches for that time.
    if (m_onlineDelay >= 0) {
        RenderMenuBGNoEffects();
        PaintGraphItem(kWaitLayout, 0, 0, 0, 1.0f);
        GUILevel* layout = GetGuiLevel(kWaitLayout);
        Font* font = m_fonts[1];
        if (layout != nullptr && font != nullptr) {
            if (m_titleFontSprite != nullptr) m_titleFontSprite->SetConstColor(kColourTitle);
            int x = layout->GetParamValue(6, GUILevel::PARAM_X);
            int y = layout->GetParamValue(6, GUILevel::PARAM_Y) + layout->GetParamValue(6, GUILevel::PARAM_H) / 2;
            font->DrawString(GetString(kTextOnlineWait), x, y, Font::ANCHOR_VCENTER);
        }
        return;
    }
    PaintMenu(m_guiScreen, m_firstRowArea, m_state != GS_MENUS, animatedBackground);
}

// State 10 after a match: the pages the player left for it, over the main menu.
void Main::RebuildMultiplayerMenus() {
    // Rebuilds the stack from the bottom up, so that going back walks through the same pages as
    // before the match. m_connectionType decides which branch was in use, and 0 leaves the main
    // menu as it is.
    NetworkGame* net = m_networkGame;
    if (net == nullptr || m_menu == nullptr) return;
    if (net->m_connectionType == 0) {
        net->m_localPagesOpen = false;
        return;
    }
    net->m_localPagesOpen = true;
    m_menu->PushMenu(MENU_ID_MP_ENTRY, SCREEN_MP_ENTRY, -1);
    switch (net->m_connectionType) {
    case 2:
        // The transport is set before the pages open: the local-game page takes its title
        // from it.
        net->m_useBluetooth = false;
        // The same rule as when the pages were first opened: the transport page is part of the
        // path only if Bluetooth is available.
        if (NetworkBluetooth::IsAvailable()) m_menu->PushMenu(MENU_ID_MP_TRANSPORT, SCREEN_MP_LOCAL, -1);
        m_menu->PushMenu(MENU_ID_MP_LOCAL, SCREEN_MP_LOCAL, -1);
        break;
    case 3:
        // The service left from the match is disposed of, and hosting or joining starts it again.
        // The flag is set before the pages are pushed.
        if (net->m_useBluetooth) NetworkBluetooth::DisposeBluetoothService();
        net->m_useBluetooth = true;
        m_menu->PushMenu(MENU_ID_MP_TRANSPORT, SCREEN_MP_LOCAL, -1);
        m_menu->PushMenu(MENU_ID_MP_LOCAL, SCREEN_MP_LOCAL, -1);
        m_menuTitle = kTitleBluetooth;
        break;
    case 4:
        // Back from an online match: the login page, and the online menu while still online.
        m_menu->PushMenu(MENU_ID_ONLINE_LOGIN, SCREEN_ONLINE_LOGIN, -1);
        // A player who left the online service gets just the login page. If the connection is gone
        // without that, LeaveFromOnline is called and the login page stays on top.
        if (!net->m_leftOnline) {
            CSkarnet* online = CSkarnet::Instance();
            if (online != nullptr && online->IsOnline()) {
                m_menu->PushMenu(MENU_ID_ONLINE_MENU, SCREEN_ONLINE_MENU, -1);
            } else if (online != nullptr) {
                online->LeaveFromOnline();
            }
        }
        break;
    default:
        break;
    }
    // The flag counts for one return from a match, so it is cleared once the pages are rebuilt.
    net->m_leftOnline = false;
}
