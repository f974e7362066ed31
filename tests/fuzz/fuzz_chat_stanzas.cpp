// Chat stanzas through the XML library's parser into the chat's readers: invitations, the
// room-information form, room lists and presence codes.
#include <gloox/dataform.h>
#include <gloox/disco.h>
#include <gloox/parser.h>
#include <gloox/tag.h>
#include <gloox/taghandler.h>

#include <cstdint>
#include <string>

#include "Online/SkarnXmpp.h"
#include "social/Online/NuveloChat.h"

namespace {
// Every stanza the parser completes passes through all the readers in turn, whatever its name, so
// one input can reach several of them; a broken rule traps, and the other results are dropped
// because only the reading matters.
class Reader : public gloox::TagHandler {
public:
    void handleTag(gloox::Tag* tag) override {
        SknXmppInvitation invitation;
        if (SknXmppReadInvitation(tag, invitation)) {
            if (invitation.inviterName.size() > 100000) __builtin_trap();
            // The overlay shows the sent name only when it is the inviter's own user part.
            std::string shown =
                nuvelo::SkarnChat::InviterDisplayName(invitation.room, invitation.from, invitation.inviterName);
            // A shown name that differs from the sent one must be no longer than the sender's
            // address.
            if (shown != invitation.inviterName && shown.size() > invitation.from.size()) __builtin_trap();
        }
        SknXmppInvitationStanza proto;
        // The default-built prototype serves only as a factory; the caller owns the new object,
        // and deleting null does nothing.
        gloox::StanzaExtension* kept = proto.newInstance(tag);
        delete kept;
        const gloox::Tag* query = tag->findChild("query");
        if (query != nullptr) {
            const gloox::Tag* form = query->findChild("x", "xmlns", gloox::XMLNS_X_DATA);
            if (form != nullptr) {
                gloox::DataForm data(form);
                SknXmppRoomInfo info = SknXmppReadRoomInfo(&data);
                (void)info;
            }
            // Runs with or without a form, so a plain item list still reaches the room-list
            // reader.
            gloox::Disco::Items itemsProto;
            gloox::StanzaExtension* items = itemsProto.newInstance(query);
            if (items != nullptr) {
                SknXmppReadRoomList(*static_cast<gloox::Disco::Items*>(items));
                delete items;
            }
        }
        if (tag->name() == "presence") {
            const gloox::Tag* show = tag->findChild("show");
            std::string text = show != nullptr ? show->cdata() : "";
            // A missing or unknown show text falls through to Available: "xa" gives XA, while ""
            // or "busy" gives Available. The stanza's type attribute is not looked at.
            gloox::Presence::PresenceType type = text == "away" ? gloox::Presence::Away
                                                 : text == "xa" ? gloox::Presence::XA
                                                 : text == "dnd" ? gloox::Presence::DND
                                                                 : gloox::Presence::Available;
            // The two mappings are chained, and all four types must land in 1..4.
            int code = SknXmppRoomPresenceCode(SknXmppPresenceCode(type));
            if (code < 1 || code > 4) __builtin_trap();
        }
    }
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader reader;
    gloox::Parser parser(&reader);
    // feed takes a non-const string reference, so the bytes need a named, writable copy.
    std::string text(reinterpret_cast<const char*>(data), size);
    parser.feed(text);
    return 0;
}
