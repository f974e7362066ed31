/*
 * Translates between the chat's plain values and the XMPP library: it checks names and addresses,
 * numbers presence, builds and parses invitation stanzas, and copies room details out of data
 * forms. An incoming invitation is cloned by a stanza extension while the library parses the
 * message, and SknXmppReadInvitation takes the clone apart later, when a message handler asks for
 * it. The TLS wrapper has to be on the client before it connects. The room subclass stores what a
 * room-information answer brings and can drop its client pointer before that client is deleted.
 */
#include "Online/SkarnXmpp.h"

#include <gloox/clientbase.h>
#include <gloox/dataform.h>

#include <cstdlib>
#include <cstring>

#include "Online/Porting.h"

using gloox::Tag;

int SknXmppPresenceCode(gloox::Presence::PresenceType type) {
    switch (type) {
        case gloox::Presence::Available: return 1;
        case gloox::Presence::Chat: return 2;
        case gloox::Presence::Away: return 3;
        case gloox::Presence::DND: return 4;
        case gloox::Presence::XA: return 5;
        case gloox::Presence::Unavailable: return 6;
        default: return 0;   // probe, error, invalid
    }
}

// Takes the result of SknXmppPresenceCode, not a library value. XA becomes 5 there and 3 here,
// like Away, while Unavailable becomes 6 and then 5, so a 5 means different things in the two
// numberings.
int SknXmppRoomPresenceCode(int presenceCode) {
    switch (presenceCode) {
        case 1: return 1;
        case 2: return 2;
        case 3:
        case 5: return 3;
        case 4: return 4;
        case 6: return 5;
        default: return 0;
    }
}

// Works byte by byte without a locale, so the bytes of non-ASCII UTF-8 letters pass through
// unchanged.
std::string SknXmppLower(const char* text) {
    std::string out = text != nullptr ? text : "";
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

bool SknXmppNameOk(const char* name) {
    if (name == nullptr || name[0] == '\0') {
        return false;
    }
    // The length is in bytes, not letters: a UTF-8 name of two-byte letters fits 31 of them, and
    // the 32nd makes 64 bytes and is refused.
    size_t length = strlen(name);
    return length <= static_cast<size_t>(kSknXmppNameMax) && strchr(name, '@') == nullptr &&
           strchr(name, '/') == nullptr;
}

bool SknXmppRoomTextOk(const char* room) {
    if (room == nullptr || strchr(room, '/') != nullptr) {
        return false;
    }
    const char* at = strchr(room, '@');
    if (at == nullptr) {
        return SknXmppNameOk(room);
    }
    // "a@b@c" and "a@" stop here, while "a@b" goes on to the name check.
    if (strchr(at + 1, '@') != nullptr || at[1] == '\0') {
        return false;
    }
    // The name part is cut out so that the name limit applies to it alone; "@b" yields an empty
    // name and fails. A full 63-byte name and the '@' leave 63 bytes for the service within the
    // 127.
    std::string name(room, static_cast<size_t>(at - room));
    return SknXmppNameOk(name.c_str()) && strlen(room) <= 127;
}

// The outputs are written even on failure, so use them only after true: "h:70000" returns false
// but leaves port at 70000.
bool SknXmppServerAddress(const char* text, std::string& host, int& port) {
    host.clear();
    port = 5222;
    if (text == nullptr || text[0] == '\0') {
        return false;
    }
    const char* colon = strrchr(text, ':');
    if (colon == nullptr) {
        host = text;
        return true;
    }
    host.assign(text, static_cast<size_t>(colon - text));
    const char* digits = colon + 1;
    // At most five digits go through, so atoi sees 99999 at the highest and cannot overflow an
    // int; the range test at the end then refuses 0 and 65536 upward.
    if (host.empty() || digits[0] == '\0' || strlen(digits) > 5) {
        return false;
    }
    for (const char* c = digits; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') {
            return false;
        }
    }
    port = atoi(digits);
    return port >= 1 && port <= 65535;
}

// ---- TLS

SknXmppTls::SknXmppTls(gloox::TLSHandler* handler, std::string const& server, gloox::StringList const& authorities)
    : gloox::TLSBase(handler, server), m_tls(handler, server), m_authorities(authorities) {
    // The client hands a replaced implementation over without setting it up: do it here,
    // then give the authorities to the set-up session.
    m_ready = m_tls.init(gloox::EmptyString, gloox::EmptyString, m_authorities);
    m_tls.setCACerts(m_authorities);
}

// The constructor has already set the session up, so the arguments are ignored and the stored
// result is reported.
bool SknXmppTls::init(const std::string&, const std::string&, const gloox::StringList&) {
    return m_ready;
}

void SknXmppTls::setCACerts(const gloox::StringList&) {
    m_tls.setCACerts(m_authorities);   // the list given at construction is the one that holds
}

void SknXmppUseCertificateAuthorities(gloox::ClientBase* client, std::string const& server,
                                      gloox::StringList const& authorities) {
    // The client is also the wrapper's TLS handler, so encrypted and decrypted data come back to
    // it.
    client->setCACerts(authorities);
    client->setEncryptionImpl(new SknXmppTls(client, server, authorities));
}

// ---- invitations

Tag* SknXmppInvitationTag(std::string const& roomBareJid, std::string const& invitee, std::string const& reason,
                          bool cont, std::string const& inviterName) {
    // A Tag constructed with a parent attaches itself to that parent, so the returned root owns
    // the whole tree and the caller owns the root.
    Tag* message = new Tag("message");
    message->addAttribute("to", roomBareJid);
    Tag* x = new Tag(message, "x");
    x->setXmlns(gloox::XMLNS_MUC_USER);
    Tag* invite = new Tag(x, "invite");
    invite->addAttribute("to", invitee);
    if (!reason.empty()) {
        new Tag(invite, "reason", reason);
    }
    if (cont) {
        new Tag(invite, "continue");
    }
    if (!inviterName.empty()) {
        // Placed on the message itself, beside x, which is where SknXmppReadInvitation looks for
        // it.
        new Tag(message, "invitorName", inviterName);
    }
    return message;
}

// The second address is used as given: SendDecline passes a full room@service/nick when the
// inviter is known only as an occupant.
Tag* SknXmppDeclineTag(std::string const& roomBareJid, std::string const& inviterBareJid) {
    Tag* message = new Tag("message");
    message->addAttribute("to", roomBareJid);
    Tag* x = new Tag(message, "x");
    x->setXmlns(gloox::XMLNS_MUC_USER);
    Tag* decline = new Tag(x, "decline");
    decline->addAttribute("to", inviterBareJid);
    return message;
}

namespace {
// Returns the first invite found and skips x elements without one. xOut is written only on
// success, and both pointers belong to the message.
const Tag* MucUserInvite(const Tag* message, const Tag** xOut) {
    if (message == nullptr || message->name() != "message") {
        return nullptr;
    }
    for (const Tag* child : message->children()) {
        if (child->name() == "x" && child->xmlns() == gloox::XMLNS_MUC_USER) {
            const Tag* invite = child->findChild("invite");
            if (invite != nullptr) {
                *xOut = child;
                return invite;
            }
        }
    }
    return nullptr;
}

std::string ChildText(const Tag* parent, const char* name) {
    const Tag* child = parent != nullptr ? parent->findChild(name) : nullptr;
    return child != nullptr ? child->cdata() : std::string();
}
}

// On false, out is left untouched. MucUserInvite has already refused a null message, so the reads
// below can use it directly.
bool SknXmppReadInvitation(const Tag* message, SknXmppInvitation& out) {
    const Tag* x = nullptr;
    const Tag* invite = MucUserInvite(message, &x);
    if (invite == nullptr) {
        return false;
    }
    // The room relays the invitation, so the stanza's sender is the room and the inviter stands in
    // the invite element.
    out.room = message->findAttribute("from");
    out.from = invite->findAttribute("from");
    out.reason = ChildText(invite, "reason");
    out.body = ChildText(message, "body");
    out.password = ChildText(x, "password");
    out.cont = invite->findChild("continue") != nullptr;
    out.inviterName = ChildText(message, "invitorName");
    return true;
}

// Clones the tag, because the received stanza does not live as long as this extension may; null
// makes an empty instance, such as the registered prototype.
SknXmppInvitationStanza::SknXmppInvitationStanza(const Tag* message)
    : gloox::StanzaExtension(kType), m_message(message != nullptr ? message->clone() : nullptr) {}

SknXmppInvitationStanza::~SknXmppInvitationStanza() {
    delete m_message;
}

// Matches message stanzas in general; newInstance does the finer test for an invite.
const std::string& SknXmppInvitationStanza::filterString() const {
    static const std::string filter = "/message";
    return filter;
}

gloox::StanzaExtension* SknXmppInvitationStanza::newInstance(const Tag* tag) const {
    const Tag* x = nullptr;
    return new SknXmppInvitationStanza(MucUserInvite(tag, &x) != nullptr ? tag : nullptr);
}

// ---- room information and lists

SknXmppRoomInfo SknXmppReadRoomInfo(const gloox::DataForm* form) {
    // The has flags tell an absent field from one that is present but empty, which handleDiscoInfo
    // needs to decide what to overwrite.
    SknXmppRoomInfo info;
    if (form == nullptr) {
        return info;
    }
    if (const gloox::DataFormField* field = form->field("muc#roominfo_subject")) {
        info.hasSubject = true;
        info.subject = field->value();
    }
    if (const gloox::DataFormField* field = form->field("muc#roominfo_description")) {
        info.hasDescription = true;
        info.description = field->value();
    }
    if (const gloox::DataFormField* field = form->field("muc#roominfo_occupants")) {
        info.hasOccupants = true;
        info.occupants = SKN_API_ATOI(field->value().c_str());
    }
    return info;
}

std::vector<SknXmppListedRoom> SknXmppReadRoomList(const gloox::Disco::Items& items) {
    std::vector<SknXmppListedRoom> rooms;
    for (const gloox::Disco::Item* item : items.items()) {
        if (item != nullptr) {
            rooms.push_back({item->jid().full(), item->name()});
        }
    }
    return rooms;
}

// ---- rooms

SknXmppRoom::SknXmppRoom(gloox::ClientBase* parent, const gloox::JID& nick, gloox::MUCRoomHandler* handler,
                         gloox::MUCRoomConfigHandler* configHandler)
    : gloox::MUCRoom(parent, nick, handler, configHandler) {}

SknXmppRoom::~SknXmppRoom() {
    delete[] m_subject;
    delete[] m_description;
}

// The library's send takes over the tag, so nothing is deleted here.
bool SknXmppRoom::InviteWithName(const gloox::JID& invitee, std::string const& reason, bool cont,
                                 std::string const& inviterName) {
    if (!m_joined || m_parent == nullptr) {
        return false;
    }
    m_parent->send(SknXmppInvitationTag(m_nick.bare(), invitee.bare(), reason, cont, inviterName));
    return true;
}

// Has to run before the client is deleted; Logout sees to that through SknXmppChatRoom::Detach.
void SknXmppRoom::DisconnectLeave() {
    m_joined = false;
    m_parent = nullptr;
}

// A field absent from this answer keeps its earlier value. A new subject or description frees the
// old text, so pointers taken from Subject() or Description() do not outlast the next answer.
void SknXmppRoom::handleDiscoInfo(const gloox::JID& from, const gloox::Disco::Info& info, int context) {
    gloox::MUCRoom::handleDiscoInfo(from, info, context);
    SknXmppRoomInfo kept = SknXmppReadRoomInfo(info.form());
    if (kept.hasSubject) {
        delete[] m_subject;
        m_subject = SKN_API_STRNEW(kept.subject.c_str());
    }
    if (kept.hasDescription) {
        delete[] m_description;
        m_description = SKN_API_STRNEW(kept.description.c_str());
    }
    if (kept.hasOccupants) {
        m_occupants = kept.occupants;
    }
}
