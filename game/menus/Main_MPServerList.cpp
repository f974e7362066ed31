// The server list (menu 55, screen 19) and the server information page (menu 62, screen 25).
// The list draws and touches its rows itself: one row per discovered host that still has
// room, dragged vertically, each row opening the host's information and carrying its own
// join button. Row ids count the hidden (full) hosts too, so an id names a host by its place
// in the discovered list.
#include <cstdlib>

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

namespace {
const int kFirstArea = 7;
const int kTitle = 62;
const int kInfoTitle = 60;
const int kRowHeight = 40;
const int kDragThreshold = 30;
const int kJoinBase = 32771;
const int kRowBase = 3;
const int kBackId = 0;
const int kRefreshId = 1;
const int kListId = 2;
const int kPopupFull = 114;
const int kPopupLobbyGone = 157;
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

bool Valid(GLTvec3D const& p) {
    return p.z == 0;
}
}  // namespace

// Rows of the list's source (the online lobby list is the online front end's; without it
// there are none): every host, or only those shown.
int Main::ServerListRowCount(bool shownOnly) {
    NetworkGame* net = m_networkGame;
    if (net == nullptr || !net->m_isLocal) return 0;  // STUB(online-front-end): no lobby rows
    int n = 0;
    for (int i = 0; i < net->DiscoveredCount(); ++i) {
        if (!shownOnly || HostShown(HostSettings(*net, i))) ++n;
    }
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
    NetworkGame* net = m_networkGame;
    int const rows = net != nullptr && net->m_isLocal ? net->DiscoveredCount() : 0;
    for (int p = 0; p < rows; ++p) {
        if (!HostShown(HostSettings(*net, p))) continue;
        int hit = -1;
        if (InRect(l, ITEM_ROW, x, y, dy)) {
            hit = kRowBase + p;
        } else if (InRect(l, ITEM_JOIN, x, y, dy)) {
            hit = kJoinBase + p;
        }
        if (hit >= 0) {
            if (InRect(l, ITEM_CLIP, x, y, 0)) return hit;
            break;
        }
        dy += m_listRowHeight;
    }
    if (InRect(l, ITEM_BACK, x, y, 0)) return kBackId;
    if (InRect(l, ITEM_REFRESH, x, y, 0)) return kRefreshId;
    if (InRect(l, ITEM_LIST, x, y, 0)) return kListId;
    return -1;
}

int Main::CheckActions_ServerList(int mask, int slot) {
    if (mask == 0 || slot < 0 || slot >= kTouchSlots) return -1;
    int cur = Valid(m_touchPos[slot]) ? GetTouchArea_ServerList(&m_touchPos[slot]) : -1;
    int rel = Valid(m_touchEnd[slot]) ? GetTouchArea_ServerList(&m_touchEnd[slot]) : -1;
    if ((mask & TOUCH_TOUCHING) && cur >= 0 && rel != cur) return cur;
    if ((mask & TOUCH_HELD) && cur >= 0 && rel < 0) return cur;
    if ((mask & TOUCH_RELEASED_HERE) && cur >= 0 && rel == cur) return cur;
    if ((mask & TOUCH_RELEASED_ELSEWHERE) && rel >= 0 && rel != cur) return rel;
    if ((mask & TOUCH_RELEASED) && rel >= 0) return rel;
    if (mask & TOUCH_START_AREA) return Valid(m_touchPos[slot]) ? GetTouchArea_ServerList(&m_touchStart[slot]) : -1;
    return -1;
}

int Main::GetFirstTouchArea_ServerList(int mask) {
    if (m_firstTouchSlot >= kTouchSlots) m_firstTouchSlot = -1;
    if (m_firstTouchSlot >= 0 && !Valid(m_touchPos[m_firstTouchSlot])) m_firstTouchSlot = -1;
    if (m_firstTouchSlot < 0) {
        for (int slot = 0; slot < kTouchSlots; ++slot) {
            if (Valid(m_touchPos[slot]) && GetTouchArea_ServerList(&m_touchPos[slot]) >= 0) {
                m_firstTouchSlot = slot;
                break;
            }
        }
    }
    return m_firstTouchSlot < 0 ? -1 : CheckActions_ServerList(mask, m_firstTouchSlot);
}

bool Main::UpdateDrag_ServerList(int listArea, int clipItem, int firstArea) {
    GUILevel* l = GetGuiLevel(SCREEN_SERVER_LIST);
    if (l == nullptr) return false;
    int const n = ServerListRowCount(true);
    if (n > m_menuVisibleRows) {
        bool drag = false;
        int const slot = m_firstTouchSlot;
        if (slot >= 0 && slot < kTouchSlots && Valid(m_touchPos[slot])) {
            m_scrollPos += m_touchDelta[slot].y;
            if (std::abs(m_touchPos[slot].y - m_touchStart[slot].y) > kDragThreshold) m_dragActive = 1;
            if (m_dragActive && InRect(l, listArea, m_touchPos[slot].x, m_touchPos[slot].y, 0)) drag = true;
        } else {
            m_dragActive = 0;
        }
        float const top = static_cast<float>(P(l, clipItem, GUILevel::PARAM_Y) + m_listRowHeight / 2);
        float const limit = static_cast<float>(n * m_listRowHeight) - top - P(l, clipItem, GUILevel::PARAM_H);
        l->SetParamValue(ITEM_UP, GUILevel::PARAM_KIND, m_scrollPos < top ? GUILevel::KIND_GRAPH : GUILevel::KIND_OFF);
        l->SetParamValue(ITEM_DOWN, GUILevel::PARAM_KIND,
                         -m_scrollPos < limit ? GUILevel::KIND_GRAPH : GUILevel::KIND_OFF);
        if (-m_scrollPos > limit) {
            m_scrollPos = -limit;
        } else if (m_scrollPos > top) {
            m_scrollPos = top;
        }
        return drag;
    }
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
        // STUB(online-front-end): an online join waits for the game server; the online front
        // end answers it. Without one the service is unreachable: the wait ends at once.
        m_onlineWaitState = 0;
        m_menu->SetPopup(150);
        m_pressedArea = -1;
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
        if (!net->m_isLocal && CSkarnet::Instance() != nullptr) CSkarnet::Instance()->GetLobbyList();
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
        // STUB(online-front-end): no lobby rows; a lobby that is not there is gone.
        m_menu->SetPopup(kPopupLobbyGone);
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
    NetworkGame* net = m_networkGame;
    int const rows = net != nullptr && net->m_isLocal ? net->DiscoveredCount() : 0;
    unsigned short text[64];
    for (int p = 0; p < rows; ++p) {
        NetworkUserData::GameSettings* gs = HostSettings(*net, p);
        if (!HostShown(gs)) continue;
        if (menu != nullptr) menu->PaintFrame(kRowPlateFrame, 0, y, 0, 0, 0);
        if (small != nullptr) {
            unsigned short name[32];
            CopyName(name, gs->serverName);
            small->DrawStringLimitWidth(name, P(l, ITEM_NAME, GUILevel::PARAM_W), m_listColumnX[0], y,
                                        Font::ANCHOR_VCENTER);
            int const type = gs->matchType <= 2 ? gs->matchType : 0;
            small->DrawString(GetString(105 + type), m_listColumnX[1], y, Font::ANCHOR_VCENTER);
            int const level = gs->map >= 14 && gs->map <= 18 ? gs->map : 14;
            small->DrawString(GetString(66 + level), m_listColumnX[2], y, Font::ANCHOR_VCENTER);
            __wsprintf(text, 64, "%d/%d", gs->playerCount, gs->playerLimit);
            small->DrawString(text, m_listColumnX[3], y, Font::ANCHOR_VCENTER);
        }
        frameAt(ITEM_ROW, m_touchedArea == kRowBase + p ? 1 : 0, m_listColumnX[4],
                y - P(l, ITEM_ROW, GUILevel::PARAM_H) / 2);
        bool const joinLit = m_touchedArea == kJoinBase + p;
        frameAt(ITEM_JOIN, joinLit ? 1 : 0, m_listColumnX[5], y - P(l, ITEM_JOIN, GUILevel::PARAM_H) / 2);
        if (large != nullptr) {
            if (m_titleFontSprite != nullptr) m_titleFontSprite->SetConstColor(joinLit ? kColourText : kColourEntry);
            large->DrawString(GetString(55), m_listColumnX[5] + P(l, ITEM_JOIN, GUILevel::PARAM_W) - 10, y,
                              Font::ANCHOR_RIGHT | Font::ANCHOR_VCENTER);
        }
        y += m_listRowHeight;
    }
    OGL2DResetClip();

    frameAt(ITEM_BACK, m_touchedArea == kBackId ? 1 : 0, P(l, ITEM_BACK, GUILevel::PARAM_X),
            P(l, ITEM_BACK, GUILevel::PARAM_Y));
    int const rx = P(l, ITEM_REFRESH, GUILevel::PARAM_X), ry = P(l, ITEM_REFRESH, GUILevel::PARAM_Y);
    if (m_refreshDelay >= 1) {
        frameAt(ITEM_REFRESH, 0, rx, ry);
        if (m_frameCounter % 32 < 15 && small != nullptr) {
            if (m_textFontSprite != nullptr) m_textFontSprite->SetConstColor(kColourEntry);
            small->DrawStringWrapped(GetString(117), 470, 240, 310, Font::ANCHOR_HCENTER | Font::ANCHOR_BOTTOM, false,
                                     0, -1);
        }
        if (large != nullptr) large->SetAlpha(0.5f);
        if (m_titleFontSprite != nullptr) m_titleFontSprite->SetConstColor(kColourEntry);
    } else {
        bool const lit = m_touchedArea == kRefreshId;
        frameAt(ITEM_REFRESH, lit ? 1 : 0, rx, ry);
        if (m_titleFontSprite != nullptr) m_titleFontSprite->SetConstColor(lit ? kColourText : kColourEntry);
    }
    if (large != nullptr) {
        large->DrawString(GetString(63), rx + P(l, ITEM_REFRESH, GUILevel::PARAM_W) - 10,
                          ry + P(l, ITEM_REFRESH, GUILevel::PARAM_H) / 2, Font::ANCHOR_RIGHT | Font::ANCHOR_VCENTER);
        large->SetAlpha(1.0f);
    }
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
            // STUB(online-front-end): no lobby is ever picked without the online front end.
            m_menu->SetPopup(kPopupLobbyGone);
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
