/*
 * Adds the game's invitations and room queries to the shared room class. The reply to getRoomInfo
 * comes later through the library, so a caller asks with GetRoomInfo, lets the chat update, and
 * polls GetInfoFinish before reading the getters.
 */
#include "Online/SkarnChatRoom.h"

#include <string>

#include "Online/SkarnChat.h"
#include "Online/SkarnXmpp.h"

SkarnChatRoom::SkarnChatRoom(SkarnChat* chat, const char* roomJid, const char* name, const char* nick)
    : SknXmppChatRoom(chat, SknStr(roomJid), SknStr(name), SknStr(nick)) {}

int SkarnChatRoom::Invite(char* user, char* reason, const char* inviterName) {
    return InviteUser(user, reason, inviterName, true) ? 1 : 0;
}

void SkarnChatRoom::GetRoomInfo() {
    if (m_chat != nullptr && m_room->Attached()) {
        m_room->getRoomInfo();
    }
}

// Nonzero flags are the only sign of an answer, so a room whose flags are 0 counts as unfinished.
bool SkarnChatRoom::GetInfoFinish() const {
    return m_room->flags() != 0;
}

const char* SkarnChatRoom::GetTopic() const {
    return m_room->Subject();
}

const char* SkarnChatRoom::GetDescribe() const {
    return m_room->Description();
}

int SkarnChatRoom::GetOccupants() const {
    return m_room->Occupants();
}
