// Setting up a match: the map choice (menu 58, screen 48), the match settings (menu 61,
// screen 24), the faction (menu 57, screens 26 and 27) and the skin (menu 59, screen 49).
// The host goes map, settings, faction, skin and starts loading; a client comes to the
// faction page from the status page and waits on the skin page until the host has loaded.
#include <GLES/gl.h>

#include <initializer_list>

#include "engine/Font.h"
#include "engine/Sprite.h"
#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/Menu.h"
#include "game/menus/MenuIds.h"
#include "game/net/NetworkBluetooth.h"
#include "game/net/NetworkGame.h"
#include "game/sound/SoundIds.h"
#include "game/net/CSkarnet.h"
#include "platform/System.h"

namespace {
// The slot is the index in m_sprites where the loaded sheet is kept, and the sheet is the number
// handed to LoadSpecificSprite. For maps both are 51, but slot 56 takes whichever of the skin
// sheets 56 to 60 suits the level and faction.
const int kMapSlot = 51;
const int kSkinSlot = 56;
const int kMapSheet = 51;
const int kMapFirstArea = 4;
const int kMaps = 5;
// The first area numbers turn a touched area into a menu index. On the settings page area 8 is
// entry 0, so area 12 is entry 4.
const int kCreateFirstArea = 8;
const int kFactionFirstArea = 12;
const int kSkinFirstArea = 2;
const int kSkins = 6;
const int kTextWaitForHost = 70;
const unsigned int kColourText = 0xFDE6AC;
const unsigned int kColourLocal = 0xFF00FF00;
const unsigned int kColourTitle = 0xC90101;
const int kMenuDisabled = Main::MENU_DISABLED;

// The entry of the current menu with a text id: its index, -1 when absent.
int EntryIndex(int menu, int textId) {
    // The row ends at its first negative value or at kMenuRowLength. Flag bits are masked off
    // before comparing, so a disabled or hidden entry is still found.
    if (menu < 0 || menu >= Main::kMenuRows) return -1;
    for (int i = 0; i < Main::kMenuRowLength && Main::MENU_ITEMS[menu][i] >= 0; ++i) {
        if ((Main::MENU_ITEMS[menu][i] & Main::MENU_TEXT_MASK) == textId) return i;
    }
    return -1;
}

// Sets or clears the disabled bit alone (the entry stays visible).
void SetEntryDisabled(int menu, int textId, bool disabled) {
    int const i = EntryIndex(menu, textId);
    if (i < 0) return;
    int& e = Main::MENU_ITEMS[menu][i];
    e = disabled ? (e | kMenuDisabled) : (e & ~kMenuDisabled);
}

// A missing layout reads as 0, so callers can compute positions without testing the pointer first.
int P(GUILevel* l, int item, int param) {
    return l != nullptr ? l->GetParamValue(item, param) : 0;
}

// Forgets the press being animated. The update methods replay m_pressedArea as the released area,
// so a press that led to nothing has to be dropped here or it would be handled again on the next
// pass.
void ClearPress(Main& game) {
    game.m_pressedArea = -1;
    game.m_pressedAnimDone = false;
}

// The online creator's wait (m_onlineWaitState): 1 the lobby is made and waits for every
// member to be ready, 3 its match is launched and waits for the game server.
const int kLobbyWaitReady = 1;
const int kLobbyWaitServer = 3;
const int kLobbyCancelArea = 16;   // the wait panel's cancel button

// Runs on each update of the settings page while m_onlineWaitState is not 0. It goes from 1 to 3
// and back to 0, and a failure or a cancel also ends at 0. The caller has already checked that
// m_networkGame is not null.
void UpdateLobbySetUp(Main& game, int released) {
    NetworkGame* net = game.m_networkGame;
    CSkarnet* online = CSkarnet::Instance();
    unsigned const now = static_cast<unsigned>(System::CurrentTimeMillis());
    // The time stamp is taken when the lobby is requested. The unsigned subtraction keeps the
    // elapsed time right when the millisecond counter wraps, and a null CSkarnet instance is
    // caught first, so it counts as a failure too.
    if (online == nullptr || now - online->m_menuTimeStamp > static_cast<unsigned>(net->TimeOf(4))) {
        net->DisconnectClient();
        game.m_menu->PushMenu(MENU_ID_STATUS_JOIN_FAILED, SCREEN_STATUS, -1);
        game.m_onlineWaitState = 0;
        return;
    }
    if (game.m_onlineWaitState == kLobbyWaitReady) {
        bool allReady = true;
        // One member still in the kPlayerInLobby status blocks the launch. An empty list leaves
        // allReady true, which is why the launch below also asks for the own member.
        for (auto it = online->m_memberList.begin(); it != online->m_memberList.end(); ++it) {
            if ((*it)->status == kPlayerInLobby) allReady = false;
        }
        // The ready message goes out once per lobby, guarded by m_lobbyReadySent. allReady was
        // worked out before this call, so if the own member is in the list, the launch comes on a
        // later pass at the earliest.
        if (game.m_lobbyReadySent == 0 && online->m_ownMember != nullptr &&
            online->m_ownMember->status == kPlayerInLobby) {
            online->SetReady();
            game.m_lobbyReadySent = 1;
        }
        // Launched only from inside the made lobby: before the lobby server's reply (or
        // after a refusal) there are no members, and nothing to launch.
        if (allReady && online->m_ownMember != nullptr && !online->IsInState(CSkarnet::ONLINE_WAITING)) {
            online->LaunchLobbyGame();
            // Moving on to state 3 keeps LaunchLobbyGame from being called again on the next pass.
            game.m_onlineWaitState = kLobbyWaitServer;
        }
    } else if (game.m_onlineWaitState == kLobbyWaitServer) {
        // Without a server device the state stays at 3 and the question is asked again on the next
        // update, until the time limit above runs out.
        if (NetworkComms::CommDevice* server = online->GameServerDevice(*net)) {
            bool const started = net->ConnectToServer(server);
            game.m_menu->PushMenu(started ? MENU_ID_STATUS_JOIN_WAIT : MENU_ID_STATUS_JOIN_FAILED, SCREEN_STATUS, -1);
            game.m_onlineWaitState = 0;
        }
    }
    // Cancel is tested after the steps above. If this same pass has already opened a join page,
    // the state is 0 and the cancel is ignored, so the new connection is not torn down under that
    // page.
    if (game.m_onlineWaitState != 0 && released == kLobbyCancelArea) {
        net->DisconnectClient();
        game.m_onlineWaitState = 0;
        game.m_menu->ChangeMenu(MENU_ID_MP_CREATE, SCREEN_MP_CREATE, -1);
    }
}
}  // namespace

// ---- map choice

void Main::InitMapSelectMenu() {
    GUILevel* layout = GetGuiLevel(SCREEN_MAP_SELECT);
    if (layout != nullptr) layout->ResetAllValues();
    m_firstRowArea = kMapFirstArea;
    // The sheet loaded here is held while the page is open, so each way out of UpdateMapSelectMenu
    // frees slot 51.
    LoadSpecificSprite(kMapSheet, kMapSlot);
    m_scrollTarget = 0.0f;
    InitCurrentMenu(MENU_ID_MAP_SELECT, 79);
    m_pageOffset = m_scrollBase = m_scrollTarget = 0.0f;
    // While m_listFading is set the update stops right after UpdateGrid, so touches have no effect
    // during the fade.
    m_listFading = 1;
    m_listFadeTarget = 10.0f;
    // The page opens on the map chosen last time. A value outside 0 to 4 falls back to the first
    // map.
    m_menuPage = m_mpMap >= 0 && m_mpMap < kMaps ? m_mpMap : 0;
}

void Main::UpdateMapSelectMenu() {
    // A zero result ends the page's update for good reason to give up the sheet, so it is freed
    // before returning.
    if (UpdateLobbyConnectionStatus() == 0) {
        FreeSpecificSprite(kMapSlot);
        return;
    }
    UpdateGrid();
    if (m_listFading) return;
    int held = GetFirstTouchArea(TOUCH_HELD, SCREEN_MAP_SELECT);
    int released = GetFirstTouchArea(TOUCH_RELEASED, SCREEN_MAP_SELECT);
    if (!TakeMenuPress(held, released)) return;
    // The menu row holds the map names first and the bottom buttons last, so n is both the number
    // of maps to page through and the index of the first button.
    int const n = m_menuItemCount - m_menuBottomButtonCount;
    // A drag that was taken as paging must not also count as a button press, hence the return.
    if (UpdateDragHorizontal(6, 6, m_firstRowArea, n)) {
        if (released >= 0) PlaySFX(SND_MENU_TOUCH, 0, false, false, -1, -1);
        return;
    }
    if (released < m_firstRowArea) return;
    // Button areas start at 4 but their entries start at n. With five maps, area 4 gives entry 5
    // and area 5 gives entry 6.
    int const index = released - m_firstRowArea + n;
    if (index >= m_menuItemCount) return;
    if (!PressOrAct(released)) return;
    NetworkGame* net = m_networkGame;
    switch (MENU_ITEMS[m_currentMenu][index] & MENU_TEXT_MASK) {
    case 59:
        FreeSpecificSprite(kMapSlot);
        // The page number is the map number. It is kept in m_mpMap, which InitMapSelectMenu reads
        // to reopen on the same map, and is passed on to the network game.
        m_mpMap = m_menuPage;
        if (net != nullptr) net->SetMap(m_mpMap);
        m_menu->PushMenu(MENU_ID_MP_CREATE, SCREEN_MP_CREATE, -1);
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        break;
    case 168:
        // Hosting over Bluetooth starts the service before this page opens, so going back has to
        // shut it down again.
        if (net != nullptr && net->m_useBluetooth) NetworkBluetooth::DisposeBluetoothService();
        m_mpMap = m_menuPage;
        m_menu->PopMenu(1);
        FreeSpecificSprite(kMapSlot);
        PlaySFX(SND_MENU_BACK, 0, false, false, -1, -1);
        break;
    default:
        ClearPress(*this);
        break;
    }
}

// Paints one map page: the picture is the frame with the entry's number and the name comes from
// the menu row. Both move with m_pageOffset, so the name stays on its picture during a drag.
void Main::PaintMapSelectMenuEntry(int entry, int xOffset) {
    Sprite* maps = m_sprites != nullptr ? m_sprites[kMapSlot] : nullptr;
    int const x = static_cast<int>(m_pageOffset) + xOffset;
    if (maps != nullptr && entry < maps->GetNumberOfFrames()) maps->PaintFrame(entry, x, 0, 0, 0, 0);
    GUILevel* l = GetGuiLevel(SCREEN_MAP_SELECT);
    if (m_fonts[1] == nullptr || l == nullptr || entry < 0 || entry >= m_menuItemCount) return;
    if (m_titleFontSprite != nullptr) m_titleFontSprite->SetConstColor(kColourText);
    m_fonts[1]->DrawStringWrapped(GetString(MENU_ITEMS[m_currentMenu][entry] & MENU_TEXT_MASK), 460,
                                  x + P(l, 2, GUILevel::PARAM_X) + P(l, 2, GUILevel::PARAM_W) / 2,
                                  P(l, 2, GUILevel::PARAM_Y) + P(l, 2, GUILevel::PARAM_H) / 2,
                                  Font::ANCHOR_HCENTER | Font::ANCHOR_VCENTER, false, 0, -1);
}

void Main::PaintMapSelectMenu() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    float alpha = 1.0f;
    if (m_listFading) alpha = GetListOpacity();
    // The glyph sprites are shared with other text, so the alpha and colour set in this method are
    // put back at its end. Without that, later text would stay faded or tinted.
    for (Sprite* glyphs : {m_textFontSprite, m_titleFontSprite}) {
        if (glyphs != nullptr) glyphs->SetAlpha(alpha);
    }
    int const n = m_menuItemCount - m_menuBottomButtonCount;
    // The test also guards the modulo below against a division by zero.
    if (n > 0) {
        PaintMapSelectMenuEntry(m_menuPage, 0);
        // The neighbours are drawn 480 to either side so that a drag reveals them. Adding n keeps
        // the index from going negative: with five maps, page 0 has (0 - 1 + 5) % 5 = 4 on its
        // left, and page 4 has 5 % 5 = 0 on its right.
        PaintMapSelectMenuEntry((m_menuPage - 1 + n) % n, -480);
        PaintMapSelectMenuEntry((m_menuPage + 1) % n, 480);
    }
    PaintGraphItem(SCREEN_LOADING, 0, 0, 0, 1.0f);
    PaintAllVisibleItems(SCREEN_MAP_SELECT, 1.0f);
    for (int i = 0; i < m_menuBottomButtonCount; ++i) PaintMenuItem(SCREEN_MAP_SELECT, m_firstRowArea + i, n + i, alpha, 6, 0);
    GUILevel* bg = GetGuiLevel(SCREEN_MENU_BG);
    if (!m_listFading && m_menuTitle >= 0 && m_fonts[1] != nullptr && bg != nullptr) {
        if (m_titleFontSprite != nullptr) m_titleFontSprite->SetConstColor(kColourTitle);
        m_fonts[1]->DrawStringWrapped(GetString(m_menuTitle), 460, 240,
                                      P(bg, 6, GUILevel::PARAM_Y) + P(bg, 6, GUILevel::PARAM_H) / 2,
                                      Font::ANCHOR_HCENTER | Font::ANCHOR_VCENTER, false, 0, -1);
    }
    GUILevel* l = GetGuiLevel(SCREEN_MAP_SELECT);
    if (m_fonts[0] != nullptr && l != nullptr && n > 0) {
        unsigned short counter[16];
        // Pages count from 0 but are shown from 1, so the third of five maps reads 3/5.
        __wsprintf(counter, 16, "%d/%d", m_menuPage + 1, n);
        if (m_textFontSprite != nullptr) m_textFontSprite->SetConstColor(kColourText);
        m_fonts[0]->DrawStringWrapped(counter, P(l, 3, GUILevel::PARAM_W),
                                      P(l, 3, GUILevel::PARAM_X) + P(l, 3, GUILevel::PARAM_W) / 2,
                                      P(l, 3, GUILevel::PARAM_Y) + P(l, 3, GUILevel::PARAM_H) / 2,
                                      Font::ANCHOR_HCENTER | Font::ANCHOR_VCENTER, false, 0, -1);
    }
    for (Sprite* glyphs : {m_textFontSprite, m_titleFontSprite}) {
        if (glyphs != nullptr) {
            glyphs->SetAlpha(1.0f);
            glyphs->ResetConstColor();
        }
    }
}

// ---- create match

void Main::InitMPCreateMenu() {
    GUILevel* layout = GetGuiLevel(SCREEN_MP_CREATE);
    if (layout != nullptr) layout->ResetAllValues();
    m_firstRowArea = kCreateFirstArea;
    m_scrollTarget = static_cast<float>(P(layout, kCreateFirstArea, GUILevel::PARAM_Y));
    InitCurrentMenu(m_currentMenu, 60);
    m_listFading = 1;
    m_listFadeTarget = 10.0f;
    NetworkGame* net = m_networkGame;
    // Entry 97 steps the score limit, which a domination match does not use: the start action sets
    // it to 0 for that type.
    SetEntryDisabled(MENU_ID_MP_CREATE, 97, net != nullptr && net->IsDominationMatch());
    // A wait state left over from an earlier lobby would bring up the wait panel in place of the
    // settings.
    m_onlineWaitState = 0;
    // Areas 12 to 14 are the three on/off entries, numbers 4 to 6 of the row. Their buttons have
    // to be lit from the stored settings because the layout values were reset above.
    SetButtonOn(12, m_mpAutoAim);
    SetButtonOn(13, m_mpLifeRegeneration);
    SetButtonOn(14, m_mpTeamAutoBalance);
    if (net != nullptr) net->LoadMPSettings();
}

void Main::UpdateMPCreateMenu() {
    if (UpdateLobbyConnectionStatus() == 0) return;
    UpdateGrid();
    if (m_listFading) return;
    NetworkGame* net = m_networkGame;
    if (net == nullptr) return;
    int held = GetFirstTouchArea(TOUCH_HELD, SCREEN_MP_CREATE);
    int released = GetFirstTouchArea(TOUCH_RELEASED, SCREEN_MP_CREATE);
    // During the lobby wait the settings are covered by the wait panel, so they must not react to
    // a touch.
    if (m_onlineWaitState == 0) ProcessOptionSelected(held);
    m_touchedArea = held;
    // A press is replayed as the released area until its animation is done, and the action runs
    // after that. The lobby wait skips this pause, since its state has to be polled on each pass.
    if (m_pressedArea >= 0) {
        m_touchedArea = released = m_pressedArea;
        if (!m_pressedAnimDone && m_onlineWaitState == 0) return;
    }
    // Refreshed on each pass because the match type can change on this very page. A classic
    // deathmatch has no use for team balancing.
    SetEntryDisabled(MENU_ID_MP_CREATE, 95, net->IsClassicDeathMatch());
    if (m_onlineWaitState != 0) {
        UpdateLobbySetUp(*this, released);
        ClearPress(*this);
        return;
    }
    if (released < m_firstRowArea) return;
    int const index = released - m_firstRowArea;
    if (index >= m_menuItemCount) return;
    int const entry = MENU_ITEMS[m_currentMenu][index];
    if (entry & (MENU_DISABLED | MENU_HIDDEN)) return;
    if (!PressOrAct(released)) return;
    int const action = entry & MENU_TEXT_MASK;
    switch (action) {
    case 96:
        // Steps through 0, 10, 20, 30, 40 and 50, then (50 + 10) % 60 returns to 0.
        m_mpTimeLimit = (m_mpTimeLimit + 10) % 60;
        net->SetTimeLimit(m_mpTimeLimit);
        break;
    case 97:
        // Steps by 5 from 0 up to 30, then (30 + 5) % 35 returns to 0.
        m_mpScoreLimit = (m_mpScoreLimit + 5) % 35;
        net->SetScoreLimit(m_mpScoreLimit);
        break;
    case 98:
        m_mpType = (m_mpType + 1) % 3;
        net->SetType(m_mpType);
        // Keeps the score entry in step with the type just chosen, as InitMPCreateMenu does when
        // the page opens.
        SetEntryDisabled(MENU_ID_MP_CREATE, 97, m_mpType == 1);
        break;
    case 100:
        if (net->m_useBluetooth) {
            // From 2 the step gives (2 + 2) % 4 = 0, which is put back to 2, so a Bluetooth match
            // stays at two players.
            m_mpPlayerLimitBluetooth = (m_mpPlayerLimitBluetooth + 2) % 4;
            if (m_mpPlayerLimitBluetooth == 0) m_mpPlayerLimitBluetooth = 2;
            net->SetMaxPlayers(m_mpPlayerLimitBluetooth);
        } else {
            // Goes 2, 4, 6 and back to 2: (6 + 2) % 8 is 0, and a limit of 0 is replaced by 2.
            m_mpPlayerLimit = (m_mpPlayerLimit + 2) % 8;
            if (m_mpPlayerLimit == 0) m_mpPlayerLimit = 2;
            net->SetMaxPlayers(m_mpPlayerLimit);
        }
        break;
    case 94:
        // Each on/off setting lives in three places that must agree: the Main field that survives
        // the page, the network game that uses it, and the button's lit state.
        m_mpAutoAim = !m_mpAutoAim;
        net->SetAutoAimMode(m_mpAutoAim);
        SetButtonOn(released, m_mpAutoAim);
        break;
    case 93:
        m_mpLifeRegeneration = !m_mpLifeRegeneration;
        net->SetLifeRegeneration(m_mpLifeRegeneration);
        SetButtonOn(released, m_mpLifeRegeneration);
        break;
    case 95:
        m_mpTeamAutoBalance = !m_mpTeamAutoBalance;
        net->SetTeamAutoBalance(m_mpTeamAutoBalance);
        SetButtonOn(released, m_mpTeamAutoBalance);
        break;
    case 54:
        // The limit is cleared in the network game alone. m_mpScoreLimit keeps the player's choice
        // for a later match of another type.
        if (net->IsDominationMatch()) net->SetScoreLimit(0);
        if (!net->m_isLocal) {
            // The online path stays on this page and lets UpdateLobbySetUp do the rest. The ready
            // flag and the time stamp start afresh for the new lobby. With no CSkarnet instance
            // the wait state is still set, and the next pass then shows the join failed page.
            m_lobbyReadySent = 0;
            if (CSkarnet* online = CSkarnet::Instance()) {
                MPGameSettings const* settings = net->Settings();
                online->CreateLobby(net->GetTimeLimit(), net->GetScoreLimit(), net->GetType(), net->GetMaxPlayers(),
                                    net->GetPlayerFaction(-1), settings->map, net->GetAutoAimMode(),
                                    net->IsLifeRegenerationOn(), net->GetTeamAutoBalance());
                online->m_menuTimeStamp = static_cast<unsigned>(System::CurrentTimeMillis());
            }
            m_onlineWaitState = kLobbyWaitReady;
        } else {
            // A local host starts its server at once. Its own player is added before the faction
            // page opens, because that page sets a faction only when m_playerCount is above 0.
            m_levelId = net->Settings()->map;
            net->SetServerName(nullptr);
            net->Init();
            net->StartServer(net->m_useBluetooth);
            net->AddPlayer(nullptr, nullptr);
            m_menu->PushMenu(MENU_ID_FACTION, net->GetMap() == 0 ? SCREEN_FACTION : SCREEN_FACTION_OTHER_MAP, -1);
        }
        break;
    case 168:
        m_menu->PopMenu(1);
        m_onlineWaitState = 0;
        PlaySFX(SND_MENU_BACK, 0, false, false, -1, -1);
        // Back returns here so that the confirm sound below is not played on top of its own.
        return;
    default:
        ClearPress(*this);
        return;
    }
    PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
    ClearPress(*this);
}

void Main::PaintMPCreateMenu() {
    // While the lobby is being set up the wait panel is drawn instead of the settings. Its cancel
    // button uses the frame after its normal one while touched.
    if (m_onlineWaitState != 0) {
        RenderMenuBGNoEffects();
        PaintGraphItem(SCREEN_POPUP, 0, 0, 0, 1.0f);
        if (m_titleFontSprite != nullptr) m_titleFontSprite->SetConstColor(kColourText);
        PaintTextAreaItem(SCREEN_LOGIN_STATUS, 116, 1, -1, -1, -1, 0, 0);
        GUILevel* l = GetGuiLevel(SCREEN_MP_CREATE);
        Sprite* menu = m_sprites != nullptr ? m_sprites[5] : nullptr;
        if (menu != nullptr && l != nullptr) {
            int const lit = m_touchedArea == kLobbyCancelArea ? 1 : 0;
            menu->PaintFrame(P(l, kLobbyCancelArea, GUILevel::PARAM_BUTTON_FRAME) + lit,
                             P(l, kLobbyCancelArea, GUILevel::PARAM_X), P(l, kLobbyCancelArea, GUILevel::PARAM_Y), 0, 0,
                             0);
        }
        return;
    }
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    PaintGraphItem(SCREEN_MENU_BG, 5, 0, 0, 1.0f);
    RenderMenuBG();
    PaintMenuNoTexts(SCREEN_MP_CREATE, m_firstRowArea, true);
    PaintMenuOnlyTexts(SCREEN_MP_CREATE, 0, -m_firstRowArea);
}

// ---- faction choice

void Main::InitMPChooseFactionMenu() {
    // The faction page has two screens, one for map 0 and one for the other maps, so the layout is
    // taken from m_guiScreen and not from a constant.
    GUILevel* layout = GetGuiLevel(m_guiScreen);
    if (layout != nullptr) layout->ResetAllValues();
    m_firstRowArea = kFactionFirstArea;
    InitCurrentMenu(m_currentMenu, 71);
    NetworkGame* net = m_networkGame;
    // The friends entry is the online lobby creator's (the online front end's page).
    bool const creator = net != nullptr && !net->m_isLocal && m_menu->GetParentMenu() == MENU_ID_MP_CREATE;
    EnableMenuItem(156, creator, -1);
    m_listFading = 1;
    m_listFadeTarget = 10.0f;
    // Ready is set on the skin page. Coming back here withdraws it, otherwise a client would be
    // pulled into loading as soon as the host started.
    if (net != nullptr) net->m_localReady = false;
}

void Main::UpdateMPChooseFactionMenu() {
    NetworkGame* net = m_networkGame;
    if (net == nullptr) return;
    // A client that lost its host leaves before anything else is handled. The page is popped first
    // and the one below it is changed to the host lost page.
    if (!net->m_isHost && !net->m_connected) {
        net->DisconnectClient();
        m_menu->PopMenu(1);
        m_menu->ChangeMenu(MENU_ID_STATUS_HOST_LOST, SCREEN_STATUS, -1);
        return;
    }
    if (!net->m_isHost && net->m_localReady && net->m_hostStarted) {
        setState(GS_LEVEL_LOADING);
        return;
    }
    if (UpdateLobbyConnectionStatus() == 0) return;
    UpdateGrid();
    if (m_listFading) return;
    int held = GetFirstTouchArea(TOUCH_HELD, m_guiScreen);
    int released = GetFirstTouchArea(TOUCH_RELEASED, m_guiScreen);
    ProcessOptionSelected(held);
    if (!TakeMenuPress(held, released)) return;
    // Availability is read again just before the entry is tested below, so a press on a faction
    // that has become unavailable meanwhile is refused. Once ready, the player can no longer
    // switch.
    bool const ready = net->m_localReady;
    SetEntryDisabled(MENU_ID_FACTION, 109, ready || !net->IsFactionAvailable(MPUserSettings::FACTION_ALLIES));
    SetEntryDisabled(MENU_ID_FACTION, 110, ready || !net->IsFactionAvailable(MPUserSettings::FACTION_AXIS));
    if (released < m_firstRowArea) return;
    int const index = released - m_firstRowArea;
    if (index >= m_menuItemCount) return;
    m_lastTouchedArea = -2;
    int const entry = MENU_ITEMS[m_currentMenu][index];
    if (entry & (MENU_DISABLED | MENU_HIDDEN)) {
        ClearPress(*this);
        return;
    }
    if (!PressOrAct(released)) return;
    switch (entry & MENU_TEXT_MASK) {
    case 109:
    case 110:
        if (net->m_playerCount > 0) {
            net->SetPlayerFaction((entry & MENU_TEXT_MASK) == 109 ? MPUserSettings::FACTION_ALLIES
                                                                  : MPUserSettings::FACTION_AXIS,
                                  false);
        }
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        break;
    case 57:
        m_menu->PushMenu(MENU_ID_SKIN_SELECT, SCREEN_SKIN_SELECT, -1);
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        return;
    case 156:
        m_menu->PushMenu(MENU_ID_FRIENDS_LIST, SCREEN_FRIENDS_LIST, -1);
        break;
    case 168:
        // All of this happens before PopMenu, since the parent menu is asked for while this page
        // is still the current one. A local client starts searching again for the server list, and
        // an online client that did not create the lobby asks for a new lobby list.
        if (net->m_isHost) {
            net->DisconnectServer(-1);
        } else {
            net->DisconnectClient();
            if (net->m_isLocal) {
                net->Init();
                net->StartClient(net->m_useBluetooth);
            } else if (m_menu->GetParentMenu() != MENU_ID_MP_CREATE && CSkarnet::Instance() != nullptr) {
                CSkarnet::Instance()->GetLobbyList();
            }
        }
        m_menu->PopMenu(1);
        PlaySFX(SND_MENU_BACK, 0, false, false, -1, -1);
        return;
    default:
        break;
    }
    ClearPress(*this);
}

void Main::PaintMPChooseFactionMenu() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    PaintMenu(m_guiScreen, m_firstRowArea, false, false);
    NetworkGame* net = m_networkGame;
    Font* font = m_fonts[0];
    GUILevel* l = GetGuiLevel(m_guiScreen);
    if (net == nullptr || font == nullptr || l == nullptr) return;
    // The two counters number the rows of the two columns. Allies use areas 0 to 5 and the rest 6
    // to 11, so the third player of the second column lands in area 6 + 2 = 8. AI players are left
    // out, as is a seventh name in a column.
    int allies = 0, others = 0;
    for (int i = 0; i < net->m_playerCount && i < NetworkGame::MAX_PLAYERS; ++i) {
        NetworkPlayer* p = net->GetSlot(i);
        if (p == nullptr || p->isAI) continue;
        int& count = p->faction == MPUserSettings::FACTION_ALLIES ? allies : others;
        if (count >= 6) continue;
        int const area = (p->faction == MPUserSettings::FACTION_ALLIES ? 0 : 6) + count++;
        if (m_textFontSprite != nullptr) {
            m_textFontSprite->SetConstColor(p->playerId == net->m_localPlayerId ? static_cast<int>(kColourLocal)
                                                                          : static_cast<int>(kColourText));
        }
        // At most 31 characters are copied, which leaves room for the closing zero.
        unsigned short name[32];
        int n = 0;
        while (n < 31 && p->name[n] != 0) {
            name[n] = p->name[n];
            ++n;
        }
        name[n] = 0;
        font->DrawStringLimitWidth(name, 200, P(l, area, GUILevel::PARAM_X) + 10,
                                   P(l, area, GUILevel::PARAM_Y) + P(l, area, GUILevel::PARAM_H) / 2,
                                   Font::ANCHOR_VCENTER);
    }
    if (m_textFontSprite != nullptr) m_textFontSprite->SetConstColor(kColourText);
}

// ---- skin choice

void Main::InitSkinSelectMenu() {
    GUILevel* layout = GetGuiLevel(SCREEN_SKIN_SELECT);
    if (layout != nullptr) layout->ResetAllValues();
    m_firstRowArea = kSkinFirstArea;
    NetworkGame* net = m_networkGame;
    int const level = net != nullptr ? net->Settings()->map : 14;
    bool const allies = net != nullptr && net->GetPlayerFaction(-1) == MPUserSettings::FACTION_ALLIES;
    // The later tests override the earlier ones, so the Africa sheets win over the default pair.
    // Whichever sheet is chosen goes into slot 56, and painting and freeing need not know which it
    // was. The faction has to be settled before this page opens.
    int sheet = allies ? 57 : 56;
    if (IsJpMPLevel(level)) sheet = allies ? 57 : 58;
    if (IsAfricaMPLevel(level)) sheet = allies ? 60 : 59;
    LoadSpecificSprite(sheet, kSkinSlot);
    InitCurrentMenu(MENU_ID_SKIN_SELECT, 108);
    m_pageOffset = m_scrollBase = m_scrollTarget = 0.0f;
    m_listFading = 1;
    m_listFadeTarget = 10.0f;
    if (net != nullptr) net->m_localReady = false;
}

void Main::UpdateSkinSelectMenu() {
    NetworkGame* net = m_networkGame;
    if (net == nullptr) return;
    // This page lies one deeper than the faction page, so two pages are popped here where that
    // page pops one. The skin sheet goes first.
    if (!net->m_isHost && !net->m_connected) {
        FreeSpecificSprite(kSkinSlot);
        net->DisconnectClient();
        m_menu->PopMenu(2);
        m_menu->ChangeMenu(MENU_ID_STATUS_HOST_LOST, SCREEN_STATUS, -1);
        return;
    }
    // This is where a waiting client gets moving: it has confirmed its skin and the host has
    // started. The test stands before the fade and touch handling, so neither can hold it up.
    if (!net->m_isHost && net->m_localReady && net->m_hostStarted) {
        FreeSpecificSprite(kSkinSlot);
        setState(GS_LEVEL_LOADING);
        return;
    }
    if (UpdateLobbyConnectionStatus() == 0) {
        FreeSpecificSprite(kSkinSlot);
        return;
    }
    UpdateGrid();
    if (m_listFading) return;
    int held = GetFirstTouchArea(TOUCH_HELD, SCREEN_SKIN_SELECT);
    int released = GetFirstTouchArea(TOUCH_RELEASED, SCREEN_SKIN_SELECT);
    ProcessOptionSelected(held);
    if (!TakeMenuPress(held, released)) return;
    // Areas 4 to 9 are skins 0 to 5, so area 7 picks skin 3. They take effect at once with no
    // press animation, and are ignored while a button press is still being played.
    if (released >= 4 && released <= 9 && m_pressedArea < 0) {
        net->SetPlayerSkin(released - 4);
        PlaySFX(SND_MENU_TOUCH, 0, false, false, -1, -1);
        return;
    }
    if (released < m_firstRowArea || released >= m_firstRowArea + m_menuItemCount) return;
    // The buttons are the last entries of the row, so the area is counted from the first of them.
    // The test after this drops areas that run past the row.
    int const index = released - m_firstRowArea + m_menuItemCount - m_menuBottomButtonCount;
    if (index >= m_menuItemCount) return;
    if (!PressOrAct(released)) return;
    switch (MENU_ITEMS[m_currentMenu][index] & MENU_TEXT_MASK) {
    case 59:
        if (net->m_playerCount > 0) {
            m_levelId = net->Settings()->map;
            // Both sides become ready, but the host alone goes straight to loading. A client stays
            // on the page with its sheet still loaded, because the page goes on being painted
            // until the host has started.
            net->m_localReady = true;
            if (net->m_isHost) {
                m_multiplayerMode = 1;
                FreeSpecificSprite(kSkinSlot);
                setState(GS_LEVEL_LOADING);
            } else {
                m_multiplayerMode = 2;
            }
        }
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        ClearPress(*this);
        break;
    case 168:
        m_menu->PopMenu(1);
        FreeSpecificSprite(kSkinSlot);
        PlaySFX(SND_MENU_BACK, 0, false, false, -1, -1);
        break;
    default:
        ClearPress(*this);
        break;
    }
}

void Main::PaintSkinSelectMenu() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    PaintMenu(SCREEN_SKIN_SELECT, m_firstRowArea, false, false);
    NetworkGame* net = m_networkGame;
    Sprite* skins = m_sprites != nullptr ? m_sprites[kSkinSlot] : nullptr;
    GUILevel* l = GetGuiLevel(SCREEN_SKIN_SELECT);
    if (net == nullptr || l == nullptr) return;
    int const chosen = net->GetPlayerSkin(-1);
    if (skins != nullptr) {
        for (int s = 0; s < kSkins; ++s) {
            int const item = 4 + s;
            // Each skin has two frames side by side, plain and chosen. Skin 3 is frame 6, or 7
            // when it is the chosen one.
            int const frame = 2 * s + (s == chosen ? 1 : 0);
            if (frame >= skins->GetNumberOfFrames()) continue;
            skins->PaintFrame(frame, P(l, item, GUILevel::PARAM_X) + P(l, item, GUILevel::PARAM_W) / 2,
                              P(l, item, GUILevel::PARAM_Y) + P(l, item, GUILevel::PARAM_H) / 2, 0, 0, 0);
        }
    }
    if (!net->m_isHost && net->m_localReady && !net->m_hostStarted && m_fonts[0] != nullptr) {
        // The waiting text pulses over 2000 units of m_gameTime: the opacity is 1 at phase 0, 0.5
        // at 500, 0 at 1000 and 0.5 again at 1500. The font and its sprite are set back to full
        // opacity afterwards.
        int const phase = m_gameTime % 2000;
        float const opacity = (phase > 1000 ? phase - 1000 : 1000 - phase) / 1000.0f;
        if (m_textFontSprite != nullptr) {
            m_textFontSprite->SetConstColor(0xFFFFFF);
            m_textFontSprite->SetAlpha(opacity);
        }
        m_fonts[0]->SetAlpha(opacity);
        m_fonts[0]->DrawStringWrapped(GetString(kTextWaitForHost), 420, 240, 316,
                                      Font::ANCHOR_HCENTER | Font::ANCHOR_BOTTOM, false, 0, -1);
        m_fonts[0]->SetAlpha(1.0f);
        if (m_textFontSprite != nullptr) {
            m_textFontSprite->SetAlpha(1.0f);
            m_textFontSprite->SetConstColor(kColourText);
        }
    }
}
