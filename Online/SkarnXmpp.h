#pragma once
// The chat's layer over the XMPP library: presence codes, the name rules, the invitation
// with the inviter's display name (built and read from the stanza itself), the room
// information kept from a room's information form, the room list, and a room that can let
// go of its client without sending anything. Both the SDK chat and the overlay chat use it.
#include <gloox/disco.h>
#include <gloox/gloox.h>
#include <gloox/mucroom.h>
#include <gloox/presence.h>
#include <gloox/stanzaextension.h>
#include <gloox/tag.h>
#include <gloox/tlsbase.h>
#include <gloox/tlsdefault.h>

#include <string>
#include <vector>

namespace gloox {
class ClientBase;
class DataForm;
}

// The chat's presence numbering: 0 unknown, 1 available, 2 chat, 3 away, 4 do not disturb,
// 5 extended away, 6 unavailable.
int SknXmppPresenceCode(gloox::Presence::PresenceType type);
// The room numbering of a presence code: away and extended away both 3, unavailable 5,
// unknown 0 (no event).
int SknXmppRoomPresenceCode(int presenceCode);

// The text with ASCII capitals made small ("" for null): names and addresses as signed in.
std::string SknXmppLower(const char* text);

const int kSknXmppNameMax = 63;
// A user name, room name or nick: 1..63 characters, no '@' or '/' (either would address
// someone else once cut into a JID).
bool SknXmppNameOk(const char* name);
// A room text of an invitation: name[@service], no '/', at most one '@', name part as above.
bool SknXmppRoomTextOk(const char* room);

// The host and port of the chat server text "host[:port]"; 5222 when no port is given.
// False for an empty host or a port outside 1..65535.
bool SknXmppServerAddress(const char* text, std::string& host, int& port);

// The stream's TLS: the library's default implementation, given its certificate authorities
// once it is set up, so the certificate status the connection listener sees is checked
// against them. Install with SknXmppUseCertificateAuthorities before connecting.
class SknXmppTls : public gloox::TLSBase {
public:
    SknXmppTls(gloox::TLSHandler* handler, std::string const& server, gloox::StringList const& authorities);
    bool init(const std::string& clientKey, const std::string& clientCerts, const gloox::StringList& cacerts) override;
    bool encrypt(const std::string& data) override { return m_tls.encrypt(data); }
    int decrypt(const std::string& data) override { return m_tls.decrypt(data); }
    void cleanup() override { m_tls.cleanup(); }
    bool handshake() override { return m_tls.handshake(); }
    bool isSecure() const override { return m_tls.isSecure(); }
    bool hasChannelBinding() const override { return m_tls.hasChannelBinding(); }
    const std::string channelBinding() const override { return m_tls.channelBinding(); }
    void setCACerts(const gloox::StringList& cacerts) override;
    const gloox::CertInfo& fetchTLSInfo() const override { return m_tls.fetchTLSInfo(); }
    void setClientCert(const std::string& clientKey, const std::string& clientCerts) override {
        m_tls.setClientCert(clientKey, clientCerts);
    }

private:
    gloox::TLSDefault m_tls;
    gloox::StringList m_authorities;
    bool m_ready = false;
};

// Makes the client check the server's certificate against these PEM files.
void SknXmppUseCertificateAuthorities(gloox::ClientBase* client, std::string const& server,
                                      gloox::StringList const& authorities);

// ---- invitations
struct SknXmppInvitation {
    std::string room;          // the message's sender
    std::string from;          // invite@from
    std::string reason;
    std::string body;
    std::string password;
    std::string inviterName;
    bool cont = false;
};

// The invitation message to a room: x(muc#user)/invite(to)/[reason][continue], then the
// sibling element invitorName when the name is not empty.
gloox::Tag* SknXmppInvitationTag(std::string const& roomBareJid, std::string const& invitee,
                                 std::string const& reason, bool cont, std::string const& inviterName);
// The decline of an invitation: x(muc#user)/decline(to = the inviter's bare JID), no reason.
gloox::Tag* SknXmppDeclineTag(std::string const& roomBareJid, std::string const& inviterBareJid);
// Reads a message stanza; false when it is no invitation (no x(muc#user)/invite).
bool SknXmppReadInvitation(const gloox::Tag* message, SknXmppInvitation& out);

// Keeps the message stanza of every invitation for SknXmppReadInvitation; registered once
// per client. Other messages carry no copy.
class SknXmppInvitationStanza : public gloox::StanzaExtension {
public:
    static const int kType = gloox::ExtUser + 43;
    explicit SknXmppInvitationStanza(const gloox::Tag* message = nullptr);
    ~SknXmppInvitationStanza() override;
    const std::string& filterString() const override;
    gloox::StanzaExtension* newInstance(const gloox::Tag* tag) const override;
    gloox::Tag* tag() const override { return nullptr; }
    gloox::StanzaExtension* clone() const override { return new SknXmppInvitationStanza(m_message); }
    const gloox::Tag* message() const { return m_message; }

private:
    gloox::Tag* m_message;
};

// ---- room information and room lists
struct SknXmppRoomInfo {
    bool hasSubject = false, hasDescription = false, hasOccupants = false;
    std::string subject, description;
    int occupants = 0;
};
// The fields muc#roominfo_subject, _description and _occupants of a room-information form.
SknXmppRoomInfo SknXmppReadRoomInfo(const gloox::DataForm* form);

struct SknXmppListedRoom {
    std::string jid, name;   // name "" when the item has none
};
std::vector<SknXmppListedRoom> SknXmppReadRoomList(const gloox::Disco::Items& items);

// ---- rooms
// A library room that keeps the room information and can send the invitation with the
// inviter's name, and that can let go of its client without a stanza.
class SknXmppRoom : public gloox::MUCRoom {
public:
    SknXmppRoom(gloox::ClientBase* parent, const gloox::JID& nick, gloox::MUCRoomHandler* handler,
                gloox::MUCRoomConfigHandler* configHandler);
    ~SknXmppRoom() override;

    // Sends the invitation while the room is joined and attached; false otherwise.
    bool InviteWithName(const gloox::JID& invitee, std::string const& reason, bool cont,
                        std::string const& inviterName);
    // Marks the room not joined and drops its client, sending nothing, now or when deleted.
    void DisconnectLeave();
    bool Attached() const { return m_parent != nullptr; }
    bool Joined() const { return m_joined; }

    const char* Subject() const { return m_subject; }
    const char* Description() const { return m_description; }
    int Occupants() const { return m_occupants; }

    void handleDiscoInfo(const gloox::JID& from, const gloox::Disco::Info& info, int context) override;

private:
    char* m_subject = nullptr;
    char* m_description = nullptr;
    int m_occupants = 0;
};
