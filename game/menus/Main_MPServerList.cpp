// The server list (menu 55, screen 19) and the server information page (menu 62, screen 25).
// The list draws and touches its rows itself: one row per match that still has room (a
// discovered host on the local network, a lobby of the lobby server online), dragged
// vertically, each row opening the match's information and carrying its own join button.
// Row ids count the hidden (full) matches too, so an id names a match by its place in its
// source list. An online join is a request to the lobby server; the list then waits for the
// game server the lobby server hands over and connects to it.
#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/Font.h"
#include "engine/OGL2D.h"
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
const int kFirstArea = 7;
const int kTitle = 62;
const int kInfoTitle = 60;
const int kRowHeight = 40;
const int kJoinBase = 32771;
const int kRowBase = 3;
const int kBackId = 0;
const int kRefreshId = 1;
const int kListId = 2;
const int kPopupFull = 114;
const int kPopupLobbyGone = 157;
const int kStatusLobbyFull = 26;   // the lobby server refused the join: the lobby is full
const int kStatusLobbyGone = 27;   // ... the lobby no longer exists
const int kJoinRefusedFull = 16398;
const int kJoinRefusedGone = 16399;
const int kWaitJoin = 3;           // m_onlineWaitState: a join was sent, waiting for the game server
const int kOverlayJoinFriend = 2;  // m_nvlOnlineGameState: the overlay asked to join a friend's lobby
const int kMenuSprite = 5;
const int kRowPlateFrame = 81;
const unsigned int kColourText = 0xFDE6AC;
const unsigned int kColourEntry = 0xCEB692;
const unsigned int kColourTitle = 0xC90101;
enum { ITEM_UP = 0, ITEM_DOWN = 1, ITEM_CLIP = 2, ITEM_NAME = 7, ITEM_ROW = 11, ITEM_JOIN = 12, ITEM_BACK = 13,
       ITEM_LIST = 14, ITEM_REFRESH = 15 };

NetworkUserData::GameSettings* HostSettings(NetworkGame& net, int i) {
    auto* station = dynamic_cast<NetworkGame::GameStation*>(net.DiscoveredAt(i));
    return station != nullptr ? station->m_gameSettings : nullptr;
}

bool HostShown(NetworkUserData::GameSettings const* gs) {
    return gs != nullptr && gs->playerCount < gs->playerLimit;
}

int P(GUILevel* l, int item, int param) {
    return l != nullptr ? l->GetParamValue(item, param) : 0;
}

bool InRect(GUILevel* l, int item, int x, int y, int dy) {
    int const ix = P(l, item, GUILevel::PARAM_X), iy = P(l, item, GUILevel::PARAM_Y) + dy;
    return x >= ix && x <= ix + P(l, item, GUILevel::PARAM_W) && y >= iy && y <= iy + P(l, item, GUILevel::PARAM_H);
}

// A peer's name, at most 31 units, always terminated.
void CopyName(unsigned short* out, unsigned short const* in) {
    int n = 0;
    while (n < 31 && in[n] != 0) {
        out[n] = in[n];
        ++n;
    }
    out[n] = 0;
}

// A button's label, right-aligned at xRight within `room` pixels: in the large font when it
// fits, else in the small one (some languages' words are long), which may also use the
// button's side margins; never past that. The small font's glyphs go back to the list's
// text colour afterwards.
void DrawButtonLabel(Font* large, Font* small, Sprite* smallGlyphs, unsigned short* text, int xRight, int y, int room,
                     unsigned int colour, float alpha) {
    int const anchor = Font::ANCHOR_RIGHT | Font::ANCHOR_VCENTER;
    if (large != nullptr && (small == nullptr || large->GetLineWidth(text, 0xFFFF) <= room)) {
        large->DrawStringLimitWidth(text, room, xRight, y, anchor);
        return;
    }
    if (small == nullptr) return;
    if (smallGlyphs != nullptr) smallGlyphs->SetConstColor(colour);
    small->SetAlpha(alpha);
    small->DrawStringLimitWidth(text, room + 12, xRight + 6, y, anchor);
    small->SetAlpha(1.0f);
    if (smallGlyphs != nullptr) smallGlyphs->SetConstColor(kColourText);
}

// ---- online rows: the lobby server's lobby list

// The front end when the list shows lobbies (an online match), else none.
CSkarnet* OnlineRows(NetworkGame const* net) {
    return net != nullptr && !net->m_isLocal ? CSkarnet::Instance() : nullptr;
}

// A lobby's parameter text: time limit, score limit, match type, maximum players, the
// creator's faction, level, auto-aim, life regeneration, team auto-balance.
enum { LP_TIME = 0, LP_SCORE, LP_TYPE, LP_MAX_PLAYERS, LP_FACTION, LP_LEVEL, LP_AUTO_AIM, LP_REGEN, LP_BALANCE,
       LP_COUNT };

// False (fields 0) when the text is missing or has fewer than nine numbers.
bool ReadLobbyParams(_LOBBY const* lobby, int (&out)[LP_COUNT]) {
    std::memset(out, 0, sizeof(out));
    if (lobby == nullptr || lobby->gameParams == nullptr) return false;
    int const n = std::sscanf(lobby->gameParams, "%d|%d|%d|%d|%d|%d|%d|%d|%d", &out[0], &out[1], &out[2], &out[3],
                              &out[4], &out[5], &out[6], &out[7], &out[8]);
    if (n == LP_COUNT) return true;
    std::memset(out, 0, sizeof(out));
    return false;
}

// Room left: a lobby whose parameters cannot be read has no known room and is not offered.
bool LobbyHasRoom(_LOBBY const* lobby) {
    int f[LP_COUNT];
    return ReadLobbyParams(lobby, f) && lobby->memberCount < f[LP_MAX_PLAYERS];
}

int LobbyCount(CSkarnet& online) {
    int n = 0;
    for (auto it = online.m_lobbyList.begin(); it != online.m_lobbyList.end(); ++it) ++n;
    return n;
}

// The lobby at place p of the list; the list's end when there is none.
List<_LOBBY*>::Iterator LobbyAt(CSkarnet& online, int p) {
    auto it = online.m_lobbyList.begin();
    for (int i = 0; it != online.m_lobbyList.end() && i < p; ++i) ++it;
    return p >= 0 ? it : online.m_lobbyList.end();
}

// Rows of the list's source, shown and hidden.
int RowTotal(NetworkGame* net) {
    if (net == nullptr) return 0;
    if (net->m_isLocal) return net->DiscoveredCount();
    CSkarnet* online = OnlineRows(net);
    return online != nullptr ? LobbyCount(*online) : 0;
}

// Walks the source's rows in order, calling visit(p, lobby or null) for each shown one.
template <typename Visit>
void ForShownRows(NetworkGame* net, Visit visit) {
    if (net == nullptr) return;
    if (net->m_isLocal) {
        for (int p = 0; p < net->DiscoveredCount(); ++p) {
            if (HostShown(HostSettings(*net, p)) && !visit(p, static_cast<_LOBBY*>(nullptr))) return;
        }
        return;
    }
    CSkarnet* online = OnlineRows(net);
    if (online == nullptr) return;
    int p = 0;
    for (auto it = online->m_lobbyList.begin(); it != online->m_lobbyList.end(); ++it, ++p) {
        if (LobbyHasRoom(*it) && !visit(p, *it)) return;
    }
}

// The join request for a lobby ("0" in a 20-byte user parameter); the lobby's match is
// then awaited by the server list (m_onlineWaitState 3) from the request time on.
void SendLobbyJoin(CSkarnet& online, _LOBBY const& lobby) {
    online.JoinLobby(lobby.id);
    online.m_menuTimeStamp = static_cast<unsigned>(System::CurrentTimeMillis());
}

// The wait after an online join: the lobby server's refusal, the game server's arrival (the
// match session then finds it as a station and the list connects to it), the time-out, or
// the player's back. Nothing else of the page reacts meanwhile.
void ServerListJoinWait(Main& game, int released) {
    NetworkGame* net = game.m_networkGame;
    CSkarnet* online = CSkarnet::Instance();
    unsigned const now = static_cast<unsigned>(System::CurrentTimeMillis());
    if (online == nullptr || now - online->m_menuTimeStamp > static_cast<unsigned>(net->TimeOf(4))) {
        game.m_menu->PushMenu(MENU_ID_STATUS_JOIN_FAILED, SCREEN_STATUS, -1);
        game.m_onlineWaitState = 0;
    } else if (game.m_onlineWaitState == kWaitJoin) {
        if (online->m_resultCode == kJoinRefusedFull || online->m_resultCode == kJoinRefusedGone) {
            game.m_menu->PushMenu(online->m_resultCode == kJoinRefusedFull ? kStatusLobbyFull : kStatusLobbyGone,
                                  SCREEN_STATUS, -1);
            game.m_onlineWaitState = 0;
            online->m_resultCode = 0;
        } else if (NetworkComms::CommDevice* server = online->GameServerDevice(*net)) {
            bool const started = net->ConnectToServer(server);
            game.m_menu->PushMenu(started ? MENU_ID_STATUS_JOIN_WAIT : MENU_ID_STATUS_JOIN_FAILED, SCREEN_STATUS, -1);
            game.m_onlineWaitState = 0;
        }
    }
    if (game.m_onlineWaitState != 0 && released == kBackId) {
        net->DisconnectClient();
        online->GetLobbyList();
        game.m_onlineWaitState = 0;
        game.m_menu->ChangeMenu(MENU_ID_SERVER_LIST, SCREEN_SERVER_LIST, -1);
    }
    game.m_pressedArea = -1;
    game.m_pressedAnimDone = false;
}
}  // namespace

// Rows of the list's source: every host or lobby, or only those shown.
int Main::ServerListRowCount(bool shownOnly) {
    NetworkGame* net = m_networkGame;
    if (!shownOnly) return RowTotal(net);
    int n = 0;
    ForShownRows(net, [&n](int, _LOBBY*) {
        ++n;
        return true;
    });
    return n;
}

void Main::InitMPServerListMenu() {
    GUILevel* layout = GetGuiLevel(SCREEN_SERVER_LIST);
    if (layout != nullptr) layout->ResetAllValues();
    m_firstRowArea = kFirstArea;
    m_listRowHeight = kRowHeight;
    m_scrollTarget = static_cast<float>(P(layout, ITEM_NAME, GUILevel::PARAM_Y) + 20);
    InitCurrentMenu(m_currentMenu, kTitle);
    m_scrollBase = m_scrollPos = m_scrollTarget;
    for (int k = 0; k < 6; ++k) m_listColumnX[k] = P(layout, ITEM_NAME + k, GUILevel::PARAM_X);
    if (m_onlineWaitState != 3) m_onlineWaitState = 0;
    m_listFading = 1;
    m_listFadeTarget = 10.0f;
    if (m_networkGame != nullptr) {
        m_networkGame->ResetPickedServerGS();
        m_refreshDelay = m_networkGame->TimeOf(5);
    }
}

int Main::GetTouchArea_ServerList(GLTvec3D* point) {
    GUILevel* l = GetGuiLevel(SCREEN_SERVER_LIST);
    if (l == nullptr || point == nullptr) return -1;
    int const x = point->x, y = point->y;
    int dy = static_cast<int>(m_scrollPos - m_scrollBase);
    int hit = -1;
    ForShownRows(m_networkGame, [&](int p, _LOBBY*) {
        if (InRect(l, ITEM_ROW, x, y, dy)) {
            hit = kRowBase + p;
        } else if (InRect(l, ITEM_JOIN, x, y, dy)) {
            hit = kJoinBase + p;
        }
        dy += m_listRowHeight;
        return hit < 0;
    });
    // A row scrolled out of the list's window is not there: the buttons below it answer.
    if (hit >= 0 && InRect(l, ITEM_CLIP, x, y, 0)) return hit;
    if (InRect(l, ITEM_BACK, x, y, 0)) return kBackId;
    if (InRect(l, ITEM_REFRESH, x, y, 0)) return kRefreshId;
    if (InRect(l, ITEM_LIST, x, y, 0)) return kListId;
    return -1;
}

int Main::CheckActions_ServerList(int mask, int slot) {
    return CheckListActions(&Main::GetTouchArea_ServerList, mask, slot);
}

int Main::GetFirstTouchArea_ServerList(int mask) {
    return GetFirstListTouchArea(&Main::GetTouchArea_ServerList, mask);
}

bool Main::UpdateDrag_ServerList(int listArea, int clipItem, int firstArea) {
    GUILevel* l = GetGuiLevel(SCREEN_SERVER_LIST);
    if (l == nullptr) return false;
    int const n = ServerListRowCount(true);
    if (n > m_menuVisibleRows) return DragListRows(l, n, m_listRowHeight, listArea, clipItem);
    m_scrollPos = m_scrollBase = m_scrollTarget =
        static_cast<float>(P(l, firstArea, GUILevel::PARAM_Y) + m_listRowHeight / 2);
    l->SetParamValue(ITEM_UP, GUILevel::PARAM_KIND, GUILevel::KIND_OFF);
    l->SetParamValue(ITEM_DOWN, GUILevel::PARAM_KIND, GUILevel::KIND_OFF);
    m_dragActive = 0;
    return false;
}

void Main::UpdateMPServerListMenu() {
    NetworkGame* net = m_networkGame;
    if (m_refreshDelay < 0 && UpdateLobbyConnectionStatus() == 0) return;
    CSkarnet* online = OnlineRows(net);
    if (m_onlineWaitState == 0 && m_nvlOnlineGameState == kOverlayJoinFriend) {
        // The overlay asked to join a friend: the friend's lobby is named after the friend
        // (the lobby name up to its last '|').
        if (online == nullptr || (online->m_resultCode != 0 && online->m_resultCode != -1)) {
            m_nvlOnlineGameState = 0;
            return;
        }
        if (online->IsInState(CSkarnet::ONLINE_WAITING)) return;
        for (auto it = online->m_lobbyList.begin(); it != online->m_lobbyList.end(); ++it) {
            char const* name = (*it)->name != nullptr ? (*it)->name : "";
            char const* cut = std::strrchr(name, '|');
            size_t const length = cut != nullptr ? static_cast<size_t>(cut - name) : std::strlen(name);
            if (length != std::strlen(m_nvlFriendName) || std::strncmp(name, m_nvlFriendName, length) != 0) continue;
            online->m_currentLobby = it;
            SendLobbyJoin(*online, **it);
            m_onlineWaitState = kWaitJoin;
            break;
        }
        m_nvlOnlineGameState = 0;
        return;
    }
    UpdateGrid();
    if (m_listFading) return;
    m_refreshDelay -= m_frameTime;
    int held = GetFirstTouchArea_ServerList(TOUCH_HELD);
    int released = GetFirstTouchArea_ServerList(TOUCH_RELEASED);
    if (m_onlineWaitState == 0 && (held == kBackId || held == kRefreshId) && held != m_touchedArea) {
        PlaySFX(SND_MENU_TOUCH, 0, false, false, -1, -1);
    }
    m_touchedArea = held;
    if (m_pressedArea >= 0) released = m_touchedArea = m_pressedArea;
    if (UpdateDrag_ServerList(ITEM_LIST, ITEM_CLIP, m_firstRowArea)) {
        if (released >= 0) PlaySFX(SND_MENU_TOUCH, 0, false, false, -1, -1);
        released = -1;
    }
    if (net == nullptr) return;
    if (m_onlineWaitState != 0) {
        ServerListJoinWait(*this, released);
        return;
    }
    if (released == kBackId) {
        if (net->m_isLocal) net->DisconnectClient();
        if (net->m_useBluetooth) NetworkBluetooth::DisposeBluetoothService();
        m_menu->PopMenu(1);
        m_onlineWaitState = 0;
        PlaySFX(SND_MENU_BACK, 0, false, false, -1, -1);
        return;
    }
    if (released == kRefreshId && m_refreshDelay < 0) {
        if (online != nullptr) online->GetLobbyList();
        m_refreshDelay = net->TimeOf(5);
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        return;
    }
    if (released < kRowBase) return;
    if (m_pressedArea < 0) m_pressedArea = m_touchedArea = released;
    m_lastTouchedArea = -2;
    bool const join = released >= 32768;
    int const p = join ? released - kJoinBase : released - kRowBase;
    if (!net->m_isLocal) {
        if (online != nullptr && online->m_lobbyList.begin() != online->m_lobbyList.end()) {
            online->m_currentLobby = LobbyAt(*online, p);
            if (online->m_currentLobby == online->m_lobbyList.end()) {
                // The row's lobby went with the last list: ask for a fresh one.
                m_menu->SetPopup(kPopupLobbyGone);
                online->GetLobbyList();
                m_refreshDelay = net->TimeOf(5);
            } else if (!join) {
                m_menu->PushMenu(MENU_ID_SERVER_INFO, SCREEN_SERVER_INFO, -1);
            } else if (LobbyHasRoom(*online->m_currentLobby)) {
                SendLobbyJoin(*online, **online->m_currentLobby);
                m_onlineWaitState = kWaitJoin;
            } else {
                m_menu->SetPopup(kPopupFull);
            }
        }
    } else if (!join) {
        net->SetPickedServerGS(p);
        m_menu->PushMenu(MENU_ID_SERVER_INFO, SCREEN_SERVER_INFO, -1);
    } else {
        NetworkUserData::GameSettings* gs = HostSettings(*net, p);
        if (gs != nullptr && gs->playerCount < gs->playerLimit) {
            net->SetPickedServerGS(p);
            bool const started = net->ConnectToServer(p);
            m_menu->PushMenu(started ? MENU_ID_STATUS_JOIN_WAIT : MENU_ID_STATUS_JOIN_FAILED, SCREEN_STATUS, -1);
        } else {
            m_menu->SetPopup(kPopupFull);
        }
    }
    PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
    m_pressedArea = -1;
    m_pressedAnimDone = false;
}

void Main::PaintMPServerListMenu() {
    RenderMenuBGNoEffects();
    GUILevel* l = GetGuiLevel(SCREEN_SERVER_LIST);
    Sprite* menu = m_sprites != nullptr ? m_sprites[kMenuSprite] : nullptr;
    Font* small = m_fonts[0];
    Font* large = m_fonts[1];
    if (l == nullptr) return;
    auto frameAt = [&](int item, int extra, int x, int y) {
        if (menu != nullptr) menu->PaintFrame(P(l, item, GUILevel::PARAM_BUTTON_FRAME) + extra, x, y, 0, 0, 0);
    };
    if (m_onlineWaitState != 0) {
        PaintGraphItem(SCREEN_POPUP, 0, 0, 0, 1.0f);
        if (m_titleFontSprite != nullptr) m_titleFontSprite->SetConstColor(kColourText);
        PaintTextAreaItem(SCREEN_LOGIN_STATUS, 116, 1, -1, -1, -1, 0, 0);
        frameAt(ITEM_BACK, m_touchedArea == kBackId ? 1 : 0, P(l, ITEM_BACK, GUILevel::PARAM_X),
                P(l, ITEM_BACK, GUILevel::PARAM_Y));
        return;
    }
    PaintAllVisibleItems(SCREEN_SERVER_LIST, 1.0f);
    GUILevel* bg = GetGuiLevel(SCREEN_MENU_BG);
    if (!m_listFading && m_menuTitle >= 0 && large != nullptr && bg != nullptr) {
        if (m_titleFontSprite != nullptr) m_titleFontSprite->SetConstColor(kColourTitle);
        large->DrawStringWrapped(GetString(m_menuTitle), 460, 240,
                                 P(bg, 6, GUILevel::PARAM_Y) + P(bg, 6, GUILevel::PARAM_H) / 2,
                                 Font::ANCHOR_HCENTER | Font::ANCHOR_VCENTER, false, 0, -1);
    }
    if (m_textFontSprite != nullptr) m_textFontSprite->SetConstColor(kColourEntry);
    if (m_titleFontSprite != nullptr) m_titleFontSprite->SetConstColor(kColourEntry);
    int const headers[] = {92, 88, 91, 90};
    for (int k = 0; k < 4; ++k) PaintTextAreaItem(SCREEN_SERVER_LIST, headers[k], 3 + k, -1, -1, -1, 0, 0);

    OGL2DSetClip(P(l, ITEM_CLIP, GUILevel::PARAM_X), P(l, ITEM_CLIP, GUILevel::PARAM_Y),
                 P(l, ITEM_CLIP, GUILevel::PARAM_W), P(l, ITEM_CLIP, GUILevel::PARAM_H));
    int y = static_cast<int>(m_scrollPos);
    if (m_textFontSprite != nullptr) m_textFontSprite->SetConstColor(kColourText);
    unsigned short text[64];
    ForShownRows(m_networkGame, [&](int p, _LOBBY* lobby) {
        int type = 0, level = 14, players = 0, most = 0;
        unsigned short name[32];
        if (lobby != nullptr) {
            int f[LP_COUNT];
            ReadLobbyParams(lobby, f);
            type = f[LP_TYPE];
            level = f[LP_LEVEL];
            players = lobby->memberCount;
            most = f[LP_MAX_PLAYERS];
            __wsprintf(name, 32, "%s", lobby->name != nullptr ? lobby->name : "");
        } else {
            NetworkUserData::GameSettings* gs = HostSettings(*m_networkGame, p);
            type = gs->matchType;
            level = gs->map;
            players = gs->playerCount;
            most = gs->playerLimit;
            CopyName(name, gs->serverName);
        }
        if (menu != nullptr) menu->PaintFrame(kRowPlateFrame, 0, y, 0, 0, 0);
        if (small != nullptr) {
            small->DrawStringLimitWidth(name, P(l, ITEM_NAME, GUILevel::PARAM_W), m_listColumnX[0], y,
                                        Font::ANCHOR_VCENTER);
            // Each column ends where the next begins: a long name in some language is cut, never
            // written over its neighbour.
            small->DrawStringLimitWidth(GetString(105 + (type >= 0 && type <= 2 ? type : 0)),
                                        m_listColumnX[2] - m_listColumnX[1] - 4, m_listColumnX[1], y,
                                        Font::ANCHOR_VCENTER);
            small->DrawStringLimitWidth(GetString(66 + (level >= 14 && level <= 18 ? level : 14)),
                                        m_listColumnX[3] - m_listColumnX[2] - (lobby != nullptr ? 16 : 4),
                                        m_listColumnX[2], y, Font::ANCHOR_VCENTER);
            __wsprintf(text, 64, "%d/%d", players, most);
            small->DrawString(text, m_listColumnX[3], y,
                              lobby != nullptr ? Font::ANCHOR_HCENTER | Font::ANCHOR_VCENTER : Font::ANCHOR_VCENTER);
        }
        frameAt(ITEM_ROW, m_touchedArea == kRowBase + p ? 1 : 0, m_listColumnX[4],
                y - P(l, ITEM_ROW, GUILevel::PARAM_H) / 2);
        bool const joinLit = m_touchedArea == kJoinBase + p;
        frameAt(ITEM_JOIN, joinLit ? 1 : 0, m_listColumnX[5], y - P(l, ITEM_JOIN, GUILevel::PARAM_H) / 2);
        unsigned int const joinColour = joinLit ? kColourText : kColourEntry;
        if (m_titleFontSprite != nullptr) m_titleFontSprite->SetConstColor(joinColour);
        DrawButtonLabel(large, small, m_textFontSprite, GetString(55),
                        m_listColumnX[5] + P(l, ITEM_JOIN, GUILevel::PARAM_W) - 10, y,
                        P(l, ITEM_JOIN, GUILevel::PARAM_W) - 20, joinColour, 1.0f);
        y += m_listRowHeight;
        return true;
    });
    OGL2DResetClip();

    frameAt(ITEM_BACK, m_touchedArea == kBackId ? 1 : 0, P(l, ITEM_BACK, GUILevel::PARAM_X),
            P(l, ITEM_BACK, GUILevel::PARAM_Y));
    int const rx = P(l, ITEM_REFRESH, GUILevel::PARAM_X), ry = P(l, ITEM_REFRESH, GUILevel::PARAM_Y);
    unsigned int refreshColour = kColourEntry;
    float refreshAlpha = 1.0f;
    if (m_refreshDelay >= 1) {
        frameAt(ITEM_REFRESH, 0, rx, ry);
        if (m_frameCounter % 32 < 15 && small != nullptr) {
            if (m_textFontSprite != nullptr) m_textFontSprite->SetConstColor(kColourEntry);
            small->DrawStringWrapped(GetString(117), 470, 240, 310, Font::ANCHOR_HCENTER | Font::ANCHOR_BOTTOM, false,
                                     0, -1);
        }
        refreshAlpha = 0.5f;
    } else {
        bool const lit = m_touchedArea == kRefreshId;
        frameAt(ITEM_REFRESH, lit ? 1 : 0, rx, ry);
        refreshColour = lit ? kColourText : kColourEntry;
    }
    if (m_titleFontSprite != nullptr) m_titleFontSprite->SetConstColor(refreshColour);
    if (large != nullptr) large->SetAlpha(refreshAlpha);
    // (the button's art keeps its refresh sign at the left: the label stays right of it)
    DrawButtonLabel(large, small, m_textFontSprite, GetString(63), rx + P(l, ITEM_REFRESH, GUILevel::PARAM_W) - 10,
                    ry + P(l, ITEM_REFRESH, GUILevel::PARAM_H) / 2, P(l, ITEM_REFRESH, GUILevel::PARAM_W) - 40,
                    refreshColour, refreshAlpha);
    if (large != nullptr) large->SetAlpha(1.0f);
    if (m_titleFontSprite != nullptr) m_titleFontSprite->SetConstColor(kColourText);
}

// ---- server information

void Main::InitMPServerInfoMenu() {
    GUILevel* layout = GetGuiLevel(SCREEN_SERVER_INFO);
    if (layout != nullptr) layout->ResetAllValues();
    m_firstRowArea = 0;
    InitCurrentMenu(m_currentMenu, kInfoTitle);
    m_listFading = 1;
    m_listFadeTarget = 10.0f;
}

void Main::UpdateMPServerInfoMenu() {
    NetworkGame* net = m_networkGame;
    if (net == nullptr) return;
    if (net->m_isLocal && net->GetPickedServerGS() == nullptr) {
        // The host went away while its page was open.
        net->DisconnectClient();
        m_menu->ChangeMenu(MENU_ID_STATUS_HOST_LOST, SCREEN_STATUS, -1);
        return;
    }
    UpdateGrid();
    if (m_listFading) return;
    int held = GetFirstTouchArea(TOUCH_HELD, SCREEN_SERVER_INFO);
    int released = GetFirstTouchArea(TOUCH_RELEASED, SCREEN_SERVER_INFO);
    ProcessOptionSelected(held);
    if (!TakeMenuPress(held, released)) return;
    if (released < m_firstRowArea) return;
    int const index = released - m_firstRowArea;
    if (index >= m_menuItemCount || m_currentMenu < 0 || m_currentMenu >= kMenuRows) return;
    int const entry = MENU_ITEMS[m_currentMenu][index];
    if (entry & (MENU_DISABLED | MENU_HIDDEN)) return;
    if (!PressOrAct(released)) return;
    switch (entry & MENU_TEXT_MASK) {
    case 55:
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        if (!net->m_isLocal) {
            CSkarnet* online = OnlineRows(net);
            if (online == nullptr || online->m_currentLobby == online->m_lobbyList.end()) {
                m_menu->SetPopup(kPopupLobbyGone);
            } else if (!LobbyHasRoom(*online->m_currentLobby)) {
                m_menu->SetPopup(kPopupFull);
            } else {
                // The server list below waits for the lobby's game server.
                SendLobbyJoin(*online, **online->m_currentLobby);
                m_onlineWaitState = kWaitJoin;
                m_menu->PopMenu(1);
            }
        } else {
            NetworkUserData::GameSettings* gs = net->GetPickedServerGS();
            if (gs->playerCount >= gs->playerLimit) {
                m_menu->SetPopup(kPopupFull);
            } else if (net->ConnectToServer(net->GetPickedDevice())) {
                m_menu->ChangeMenu(MENU_ID_STATUS_JOIN_WAIT, SCREEN_STATUS, -1);
            } else {
                net->DisconnectClient();
                m_menu->PushMenu(MENU_ID_STATUS_JOIN_FAILED, SCREEN_STATUS, -1);
            }
        }
        m_pressedArea = -1;
        m_pressedAnimDone = false;
        break;
    case 168:
        m_menu->PopMenu(1);
        PlaySFX(SND_MENU_BACK, 0, false, false, -1, -1);
        break;
    default:
        m_pressedArea = -1;
        m_pressedAnimDone = false;
        break;
    }
}
