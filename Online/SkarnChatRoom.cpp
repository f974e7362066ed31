#include "Online/SkarnChatRoom.h"

#include <gloox/client.h>
#include <gloox/message.h>

#include <cstring>
#include <string>

#include "Online/Porting.h"
#include "Online/SkarnChat.h"
#include "Online/SkarnXmpp.h"

namespace {
std::string RoomText(gloox::MUCRoom* room) {
    return room->name() + "@" + room->service();
}
}

// ---- the room

SkarnChatRoom::SkarnChatRoom(SkarnChat* chat, const char* roomJid, const char* name, const char* nick)
    : m_chat(chat), m_room(nullptr), m_name(SKN_API_STRNEW(name)), m_roomJid(SKN_API_STRNEW(roomJid)) {
    std::string occupant = std::string(SknStr(roomJid)) + "/" + SknStr(nick);
    SkarnChatRoomHandler* handler = chat->GetRoomHandler();
    m_room = new SknXmppRoom(chat->GetClient(), gloox::JID(occupant), handler, handler);
    chat->AddLiveRoom(this);
}

SkarnChatRoom::~SkarnChatRoom() {
    if (m_chat != nullptr) {
        m_chat->RemoveLiveRoom(this);
    }
    delete[] m_name;
    delete[] m_roomJid;
    delete m_room;
    for (SkarnChatRoomParticipant* participant : m_participants) {
        delete[] participant->name;
        delete participant;
    }
    m_participants.clear();
}

void SkarnChatRoom::Detach() {
    m_room->DisconnectLeave();
    m_chat = nullptr;
}

void SkarnChatRoom::Join() {
    if (m_chat != nullptr && m_room->Attached()) {
        m_room->join();
    }
}

void SkarnChatRoom::Leave() {
    if (m_chat != nullptr && m_chat->IsConnected() && m_room->Attached()) {
        m_room->leave("");
    } else {
        m_room->DisconnectLeave();
    }
}

int SkarnChatRoom::SendChatMessage(char* text) {
    if (m_chat != nullptr && m_room->Attached() && m_room->Joined() && text != nullptr) {
        m_room->send(text);
    }
    return 1;
}

int SkarnChatRoom::Invite(char* user, char* reason, const char* inviterName) {
    if (m_chat == nullptr || !SknXmppNameOk(user)) {
        return 0;
    }
    std::string invitee = std::string(user) + "@" + SknStr(m_chat->GetDomain());
    SKN_DEBUG_OUT("[SkarnChatRoom] invite %s (reason %d characters, name %d characters)\n", invitee.c_str(),
                  static_cast<int>(strlen(SknStr(reason))), static_cast<int>(strlen(SknStr(inviterName))));
    return m_room->InviteWithName(gloox::JID(invitee), SknStr(reason), false, SknStr(inviterName)) ? 1 : 0;
}

void SkarnChatRoom::Decline(char* room, char* inviter, char* nick) {
    (void)nick;
    if (m_chat == nullptr || m_chat->GetClient() == nullptr || room == nullptr || inviter == nullptr) {
        return;
    }
    gloox::JID roomJid(room);
    m_chat->GetClient()->send(SknXmppDeclineTag(roomJid.bare(), gloox::JID(inviter).bare()));
}

void SkarnChatRoom::GetRoomInfo() {
    if (m_chat != nullptr && m_room->Attached()) {
        m_room->getRoomInfo();
    }
}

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

SkarnChatRoomParticipant* SkarnChatRoom::GetParticipant(int i) const {
    if (i < 0 || i >= GetParticipantCount()) {
        return nullptr;
    }
    return m_participants[static_cast<size_t>(i)];
}

SkarnChatRoomParticipant* SkarnChatRoom::FindParticipant(const char* nick) const {
    if (nick == nullptr) {
        return nullptr;
    }
    for (SkarnChatRoomParticipant* participant : m_participants) {
        if (strcmp(participant->name, nick) == 0) {
            return participant;
        }
    }
    return nullptr;
}

int SkarnChatRoom::RemoveParticipant(const char* nick) {
    if (nick == nullptr) {
        return 0;
    }
    for (size_t i = 0; i < m_participants.size(); ++i) {
        if (strcmp(m_participants[i]->name, nick) == 0) {
            delete[] m_participants[i]->name;
            delete m_participants[i];
            m_participants.erase(m_participants.begin() + static_cast<long>(i));
            return 1;
        }
    }
    return 0;
}

void SkarnChatRoom::OnParticipantPresence(const char* nick, int code) {
    if (nick == nullptr) {
        return;
    }
    SkarnChatRoomParticipant* listed = FindParticipant(nick);
    switch (code) {
        case 1:
            if (listed != nullptr) {
                listed->presence = 1;
            } else {
                m_participants.push_back(new SkarnChatRoomParticipant{SKN_API_STRNEW(nick), 1});
            }
            break;
        case 2:
        case 3:
        case 4:
            if (listed != nullptr) {
                listed->presence = code;
            }
            break;
        case 5:
            RemoveParticipant(nick);
            break;
        default:
            break;
    }
}

void SkarnChatRoom::SetName(char* name) {
    delete[] m_name;
    m_name = SKN_API_STRNEW(name);
}

// ---- room handler

void SkarnChatRoomHandler::handleMessage(const gloox::Message& message, gloox::MessageSession*) {
    const SknXmppInvitationStanza* raw =
        message.findExtension<SknXmppInvitationStanza>(SknXmppInvitationStanza::kType);
    SknXmppInvitation invitation;
    if (raw == nullptr || !SknXmppReadInvitation(raw->message(), invitation)) {
        return;
    }
    handleMUCInvitation(invitation.room.c_str(), invitation.from.c_str(), invitation.reason.c_str(),
                        invitation.body.c_str(), invitation.password.c_str(), invitation.cont,
                        invitation.inviterName.c_str());
}

void SkarnChatRoomHandler::handleMUCInvitation(const char* room, const char* from, const char* reason,
                                               const char* body, const char* password, bool, const char* inviterName) {
    SKN_DEBUG_OUT("[SkarnChatMUCHandler] handleMUCInvitation\n");
    SKN_DEBUG_OUT("[SkarnChat] invitation room=%s form [%d characters] invitee=%s reason=[%d characters] "
                  "body=[%d characters] password=[%d characters]\n",
                  room, static_cast<int>(strlen(inviterName)), from, static_cast<int>(strlen(reason)),
                  static_cast<int>(strlen(body)), static_cast<int>(strlen(password)));
    if (SkarnChatRoomObserver* observer = m_chat->GetChatRoomObserver()) {
        observer->OnChatRoomInvitation(room, from, reason, password, inviterName);
    }
}

void SkarnChatRoomHandler::handleMUCParticipantPresence(gloox::MUCRoom* room,
                                                        const gloox::MUCRoomParticipant participant,
                                                        const gloox::Presence& presence) {
    std::string nick = participant.nick != nullptr ? participant.nick->resource() : std::string();
    int code = SknXmppPresenceCode(presence.presence());
    if (code == 1) {
        SKN_DEBUG_OUT("[SkarnChatRoomHandler] handleMUCParticipantPresence ! %s is in the room, too\n", nick.c_str());
    } else if (code == 6) {
        SKN_DEBUG_OUT("[SkarnChatRoomHandler] handleMUCParticipantPresence ! %s left the room\n", nick.c_str());
    } else {
        SKN_DEBUG_OUT("[SkarnChatRoomHandler] handleMUCParticipantPresence Presence is %d of %s\n", code, nick.c_str());
    }
    int roomCode = SknXmppRoomPresenceCode(code);
    SkarnChatRoomObserver* observer = m_chat->GetChatRoomObserver();
    if (roomCode != 0 && observer != nullptr) {
        observer->OnChatRoomPresence(RoomText(room).c_str(), nick.c_str(), roomCode);
    }
}

void SkarnChatRoomHandler::handleMUCMessage(gloox::MUCRoom* room, const gloox::Message& message, bool priv) {
    std::string nick = message.from().resource();
    SKN_DEBUG_OUT("[SkarnChatRoomHandler] handleMUCMessage %s said: [%d characters] (history: %s, private: %s)\n",
                  nick.c_str(), static_cast<int>(message.body().size()), message.when() != nullptr ? "yes" : "no",
                  priv ? "yes" : "no");
    if (SkarnChatRoomObserver* observer = m_chat->GetChatRoomObserver()) {
        observer->OnChatRoomMessage(RoomText(room).c_str(), nick.c_str(), message.body().c_str());
    }
}

bool SkarnChatRoomHandler::handleMUCRoomCreation(gloox::MUCRoom* room) {
    SKN_DEBUG_OUT("[SkarnChatRoomHandler] handleMUCRoomCreation %s didn't exist, beeing created.\n",
                  room->name().c_str());
    return true;
}

void SkarnChatRoomHandler::handleMUCSubject(gloox::MUCRoom*, const std::string& nick, const std::string& subject) {
    if (!nick.empty()) {
        SKN_DEBUG_OUT("[SkarnChatRoomHandler] handleMUCSubject %s has set the subject to: [%d characters]\n",
                      nick.c_str(), static_cast<int>(subject.size()));
    } else {
        SKN_DEBUG_OUT("[SkarnChatRoomHandler] handleMUCSubject Subject: [%d characters]\n",
                      static_cast<int>(subject.size()));
    }
}

void SkarnChatRoomHandler::handleMUCInviteDecline(gloox::MUCRoom* room, const gloox::JID& invitee,
                                                  const std::string& reason) {
    SKN_DEBUG_OUT("[SkarnChatRoomHandler] handleMUCInviteDecline Invitee %s declined invitation. reason given: "
                  "[%d characters]\n",
                  invitee.full().c_str(), static_cast<int>(reason.size()));
    if (SkarnChatRoomObserver* observer = m_chat->GetChatRoomObserver()) {
        observer->OnChatRoomInvitationDecline(RoomText(room).c_str(), invitee.full().c_str(), reason.c_str());
    }
}

void SkarnChatRoomHandler::handleMUCError(gloox::MUCRoom*, gloox::StanzaError error) {
    SKN_DEBUG_OUT("[SkarnChatRoomHandler] handleMUCError !!!!!!!!got an error: %d", static_cast<int>(error));
}

void SkarnChatRoomHandler::handleMUCInfo(gloox::MUCRoom*, int, const std::string&, const gloox::DataForm*) {}

void SkarnChatRoomHandler::handleMUCItems(gloox::MUCRoom* room, const gloox::Disco::ItemList& items) {
    for (const gloox::Disco::Item* item : items) {
        SKN_DEBUG_OUT("[SkarnChatRoomHandler] handleMUCItems %s -- %s is an item here\n", item->name().c_str(),
                      item->jid().full().c_str());
    }
    (void)room;
}

void SkarnChatRoomHandler::handleMUCConfigList(gloox::MUCRoom*, const gloox::MUCListItemList&, gloox::MUCOperation) {
    SKN_DEBUG_OUT("[SkarnChatRoomHandler] handleMUCConfigList\n");
}

void SkarnChatRoomHandler::handleMUCConfigForm(gloox::MUCRoom*, const gloox::DataForm&) {
    SKN_DEBUG_OUT("[SkarnChatRoomHandler] handleMUCConfigForm\n");
}

void SkarnChatRoomHandler::handleMUCConfigResult(gloox::MUCRoom* room, bool success, gloox::MUCOperation) {
    SKN_DEBUG_OUT("[SkarnChatRoomHandler] handleMUCConfigResult\n");
    if (SkarnChatRoomObserver* observer = m_chat->GetChatRoomObserver()) {
        observer->OnChatRoomConfigResult(RoomText(room).c_str(), success);
    }
}

void SkarnChatRoomHandler::handleMUCRequest(gloox::MUCRoom*, const gloox::DataForm&) {
    SKN_DEBUG_OUT("[SkarnChatRoomHandler] handleMUCRequest\n");
}
