// The overlay's request, carried out by the game once the overlay has ended: back to the
// menus, the online login, and then either the page the request names (the login status page
// opens it) or the invitation of a friend: a chat-room invitation when the friend plays this
// game online now, an online message otherwise. Polled once per frame, never waiting.
#include <cstdio>
#include <cstring>

#include "Online/SkarnChat.h"
#include "Online/SkarnChatRoom.h"
#include "Online/SkarnUser.h"
#include "game/Main.h"
#include "game/gui/GuiScreens.h"
#include "game/gui/Menu.h"
#include "game/menus/MenuIds.h"
#include "game/net/CSkarnet.h"
#include "game/net/NetworkGame.h"

namespace {
// Set while NVLGoOnline changes the game state: the state change runs whole updates, whose
// request step must not go online again meanwhile.
bool g_bWasHereBefore = false;

const int kFriendOnline = 2;         // a user state: online in the game the reply names
const char kInviteRoom[] = "-gameinv-";
const char kTitle[] = "Orvek2";      // the offline message's title and the invitation's game

// The invitation's text: "<own name> invites you to play Orvek2".
void InvitationText(char* out, std::size_t size, char const* userName) {
    snprintf(out, size, "%s invites you to play %s", userName, kTitle);
}

bool Failed(CSkarnet const& online) {
    return online.IsInState(CSkarnet::ONLINE_WEB_ERROR) || online.IsInState(CSkarnet::ONLINE_LOBBY_ERROR);
}

bool Pending(CSkarnet const& online) {
    return online.IsInState(CSkarnet::ONLINE_SIGNING_IN) || online.IsInState(CSkarnet::ONLINE_WAITING);
}
}  // namespace

void Main::NVLGoOnline() {
    if (g_bWasHereBefore) return;
    if (m_state != GS_MENUS) {
        // Leave what runs (a match first) and reload the menus; the request stays asked, so a
        // later frame finds the menus.
        g_bWasHereBefore = true;
        if (IsMultiplayerGame() && m_networkGame != nullptr) {
            if (m_networkGame->m_isHost) {
                m_networkGame->DisconnectServer(-1);
            } else {
                m_networkGame->DisconnectClient();
            }
        }
        setState(GS_MENUS_LOADING);
        g_bWasHereBefore = false;
        return;
    }
    m_nvlOnlineGameState = NVL_GOING_ONLINE;
    if (m_menu == nullptr) return;
    if (m_menu->GetCurrentMenu() != MENU_ID_MAIN_FULL) m_menu->PopToMenu(MENU_ID_MAIN_FULL);
    m_menu->PushMenu(MENU_ID_MP_ENTRY, SCREEN_MP_ENTRY, -1);
    // The login page logs in at once with the stored login while the request goes online.
    m_menu->PushMenu(MENU_ID_ONLINE_LOGIN, SCREEN_ONLINE_LOGIN, -1);
    if (m_networkGame != nullptr) {
        m_networkGame->m_isHost = false;
        m_networkGame->m_isLocal = false;
    }
}

void Main::NVLSendInviteMessage(char* friendName) {
    // The login status page passes the friend's name from m_nvlFriendName itself: copy
    // through a buffer of its own, never from a text onto itself.
    char name[sizeof m_nvlFriendName];
    snprintf(name, sizeof name, "%s", friendName != nullptr ? friendName : "");
    memcpy(m_nvlFriendName, name, sizeof name);
    CSkarnet* online = CSkarnet::Instance();
    if (online == nullptr || online->GetUser() == nullptr) {
        m_nvlOnlineGameState = NVL_IDLE;
        return;
    }
    online->SetOnlineSubState(CSkarnet::ONLINE_WAITING);
    online->GetUser()->sendGetUserState(m_nvlFriendName, false);
    m_nvlOnlineGameState = NVL_INVITE_STATE;
}

void Main::NVLUpdateOnlineState() {
    switch (m_nvlOnlineGameState) {
    case NVL_GO_ONLINE:
        // Not while the menus or a level load, nor while the overlay or the catalogue runs.
        if (m_state > GS_MENUS_LOADING && m_state <= GS_MUSIC_PLAYER && m_state != GS_LEVEL_LOADING) NVLGoOnline();
        return;
    case NVL_INVITE_STATE:
    case NVL_INVITE_CHAT:
    case NVL_INVITE_LOGOUT:
        break;
    default:
        return;
    }

    CSkarnet* online = CSkarnet::Instance();
    if (online == nullptr || online->GetUser() == nullptr || online->GetChat() == nullptr || Failed(*online)) {
        m_nvlOnlineGameState = NVL_IDLE;
        return;
    }
    if (Pending(*online)) return;
    SkarnChat* chat = online->GetChat();
    char text[128];
    InvitationText(text, sizeof text, online->m_userName);

    switch (m_nvlOnlineGameState) {
    case NVL_INVITE_STATE: {
        SkarnUser const* user = online->GetUser();
        bool const here = user->getCurrentUserState() == kFriendOnline && user->getKwiInfo() == online->m_gameId;
        if (here) {
            // A refused login (no chat service, or one already open) ends the request here:
            // no answer would ever come for it.
            if (!chat->Login(online->m_userName, online->m_password)) {
                m_nvlOnlineGameState = NVL_IDLE;
                return;
            }
            online->SetOnlineSubState(CSkarnet::ONLINE_SIGNING_IN);
            m_nvlOnlineGameState = NVL_INVITE_CHAT;
        } else {
            char title[64];
            snprintf(title, sizeof title, "%s", kTitle);
            online->SendOnlineMessage(m_nvlFriendName, 8, title, text);
            online->SetOnlineSubState(CSkarnet::ONLINE_SIGNING_IN);
            m_nvlOnlineGameState = NVL_IDLE;
        }
        break;
    }
    case NVL_INVITE_CHAT: {
        char room[sizeof kInviteRoom];
        snprintf(room, sizeof room, "%s", kInviteRoom);
        SkarnChatRoom* invitation = chat->CreateChatRoom(room, online->m_userName);
        if (invitation != nullptr) {
            invitation->Invite(m_nvlFriendName, text, online->m_userName);
            delete invitation;
        }
        // Nothing answers an invitation: the chat logs out on the next frame.
        m_nvlOnlineGameState = NVL_INVITE_LOGOUT;
        break;
    }
    case NVL_INVITE_LOGOUT:
        chat->Logout();
        m_nvlOnlineGameState = NVL_IDLE;
        break;
    default:
        break;
    }
}
