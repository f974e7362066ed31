#include "social/Online/NuveloChatRoom.h"

#include <gloox/client.h>
#include <gloox/message.h>

#include <cstring>

#include "Online/SkarnXmpp.h"
#include "social/Online/NuveloChat.h"
#include "social/Online/NuveloPorting.h"

namespace nuvelo {

// ---- one room

SkarnChatRoom::SkarnChatRoom(SkarnChat* chat, std::string const& jid, std::string const& name,
                             std::string const& nick)
    : m_chat(chat), m_room(nullptr), m_name(SKN_API_STRNEW(name.c_str())), m_jid(SKN_API_STRNEW(jid.c_str())) {
    SkarnChatRoomHandler* handler = chat->GetRoomHandler();
    m_room = new SknXmppRoom(chat->GetClient(), gloox::JID(jid + "/" + nick), handler, handler);
    chat->AddLiveRoom(this);
}

SkarnChatRoom::~SkarnChatRoom() {
    if (m_chat != nullptr) {
        m_chat->RemoveLiveRoom(this);
    }
    delete[] m_name;
    delete[] m_jid;
    delete m_room;   // a room still joined and attached leaves on the way
    for (_SkarnChatRoomParticipant* participant : m_participants) {
        delete[] participant->nick;
        delete participant;
    }
}

void SkarnChatRoom::Detach() {
    m_room->DisconnectLeave();
    m_chat = nullptr;
}

bool SkarnChatRoom::IsJoined() const {
    return m_room->Joined();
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

int SkarnChatRoom::SendChatMessage(char* message) {
    if (m_chat != nullptr && m_room->Attached() && m_room->Joined() && message != nullptr) {
        m_room->send(message);
    }
    return 1;
}

void SkarnChatRoom::Invite(char* user, char* reason, char* inviterName) {
    if (m_chat == nullptr || !SknXmppNameOk(user)) {
        return;
    }
    std::string invitee = std::string(user) + "@" + (m_chat->GetDomain() ? m_chat->GetDomain() : "");
    m_room->InviteWithName(gloox::JID(invitee), reason ? reason : "", false, inviterName ? inviterName : "");
}

void SkarnChatRoom::Decline(char* room, char* inviter, char* nick) {
    (void)nick;
    if (m_chat == nullptr || m_chat->GetClient() == nullptr || room == nullptr || inviter == nullptr) {
        return;
    }
    m_chat->GetClient()->send(SknXmppDeclineTag(gloox::JID(room).bare(), gloox::JID(inviter).bare()));
}

void SkarnChatRoom::SetName(char* name) {
    delete[] m_name;
    m_name = SKN_API_STRNEW(name);
}

_SkarnChatRoomParticipant* SkarnChatRoom::GetParticipant(int index) const {
    if (index < 0 || index >= GetParticipantCount()) {
        return nullptr;
    }
    return m_participants[static_cast<size_t>(index)];
}

_SkarnChatRoomParticipant* SkarnChatRoom::FindParticipant(const char* nick) const {
    if (nick == nullptr) {
        return nullptr;
    }
    for (_SkarnChatRoomParticipant* participant : m_participants) {
        if (SKN_API_STRCMP(participant->nick, nick) == 0) {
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
        if (SKN_API_STRCMP(m_participants[i]->nick, nick) == 0) {
            delete[] m_participants[i]->nick;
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
    _SkarnChatRoomParticipant* listed = FindParticipant(nick);
    switch (code) {
        case 1:
            if (listed != nullptr) {
                listed->presence = 1;
            } else {
                m_participants.push_back(new _SkarnChatRoomParticipant{SKN_API_STRNEW(nick), 1});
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

// ---- the list

int SkarnChatRoomList::Add(const char* key, SkarnChatRoom* room) {
    m_rooms[key != nullptr ? key : ""] = room;   // a room replaced here stays with its holder
    return 1;
}

SkarnChatRoom* SkarnChatRoomList::Find(const char* key) const {
    auto found = m_rooms.find(key != nullptr ? key : "");
    return found != m_rooms.end() ? found->second : nullptr;
}

SkarnChatRoom* SkarnChatRoomList::Get(int index) const {
    if (index < 0 || index >= Count()) {
        return nullptr;
    }
    auto it = m_rooms.begin();
    std::advance(it, index);
    return it->second;
}

SkarnChatRoom* SkarnChatRoomList::Remove(const char* key) {
    auto found = m_rooms.find(key != nullptr ? key : "");
    if (found == m_rooms.end()) {
        return nullptr;
    }
    delete found->second;
    auto next = m_rooms.erase(found);
    if (next == m_rooms.end()) {
        return m_rooms.empty() ? nullptr : m_rooms.begin()->second;
    }
    return next->second;
}

void SkarnChatRoomList::Clear() {
    for (auto& entry : m_rooms) {
        delete entry.second;
    }
    m_rooms.clear();
}

// ---- room events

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

void SkarnChatRoomHandler::handleMUCInvitation(const char* room, const char* inviter, const char* reason,
                                               const char* body, const char* password, bool cont,
                                               const char* inviterName) {
    SKN_DEBUG_OUT("[SkarnChatMUCHandler] handleMUCInvitation\n");
    m_chat->OnChatMUCInvitation(room, inviter, reason, body, password, cont, inviterName);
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
        SKN_DEBUG_OUT("[SkarnChatRoomHandler] handleMUCParticipantPresence Presence is %d of %s\n", code,
                      nick.c_str());
    }
    m_chat->OnChatMUCParticipantPresence(room, participant, code);
}

void SkarnChatRoomHandler::handleMUCMessage(gloox::MUCRoom* room, const gloox::Message& message, bool priv) {
    std::string nick = message.from().resource();
    bool history = message.when() != nullptr;
    SKN_DEBUG_OUT("[SkarnChatRoomHandler] handleMUCMessage %s said: [%d characters] (history: %s, private: %s)\n",
                  nick.c_str(), static_cast<int>(message.body().size()), history ? "yes" : "no", priv ? "yes" : "no");
    m_chat->OnChatMUCMessage(room, nick.c_str(), message.body().c_str(), history, "", priv);
}

bool SkarnChatRoomHandler::handleMUCRoomCreation(gloox::MUCRoom* room) {
    SKN_DEBUG_OUT("[SkarnChatRoomHandler] handleMUCRoomCreation %s didn't exist, beeing created.\n",
                  room->name().c_str());
    return true;   // an instant room with the server's defaults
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
    m_chat->OnChatMUCInviteDecline(room, invitee.full().c_str(), reason.c_str());
}

void SkarnChatRoomHandler::handleMUCError(gloox::MUCRoom*, gloox::StanzaError error) {
    SKN_DEBUG_OUT("[SkarnChatRoomHandler] handleMUCError !!!!!!!!got an error: %d", static_cast<int>(error));
}

void SkarnChatRoomHandler::handleMUCInfo(gloox::MUCRoom*, int features, const std::string& name,
                                         const gloox::DataForm*) {
    SKN_DEBUG_OUT("[SkarnChatRoomHandler] handleMUCInfo features: %d, name: %s\n", features, name.c_str());
}

void SkarnChatRoomHandler::handleMUCItems(gloox::MUCRoom*, const gloox::Disco::ItemList& items) {
    for (const gloox::Disco::Item* item : items) {
        SKN_DEBUG_OUT("[SkarnChatRoomHandler] handleMUCItems %s -- %s is an item here\n", item->name().c_str(),
                      item->jid().full().c_str());
    }
}

void SkarnChatRoomHandler::handleMUCConfigList(gloox::MUCRoom*, const gloox::MUCListItemList&, gloox::MUCOperation) {
    SKN_DEBUG_OUT("[SkarnChatRoomHandler] handleMUCConfigList\n");
}

void SkarnChatRoomHandler::handleMUCConfigForm(gloox::MUCRoom*, const gloox::DataForm&) {
    SKN_DEBUG_OUT("[SkarnChatRoomHandler] handleMUCConfigForm\n");
}

void SkarnChatRoomHandler::handleMUCConfigResult(gloox::MUCRoom* room, bool success, gloox::MUCOperation operation) {
    SKN_DEBUG_OUT("[SkarnChatRoomHandler] handleMUCConfigResult\n");
    m_chat->OnChatMUCConfigResult(room, success, static_cast<int>(operation));
}

void SkarnChatRoomHandler::handleMUCRequest(gloox::MUCRoom*, const gloox::DataForm&) {
    SKN_DEBUG_OUT("[SkarnChatRoomHandler] handleMUCRequest\n");
}

}  // namespace nuvelo
