/*
 * Builds XMPP stanzas as strings by joining fixed markup with the caller's values. Every value
 * passes through Escape on its way in, so quotes or angle brackets in a room name cannot break the
 * XML. The functions share no state and can be called in any order.
 */
#include "tools/datakit/formats/ChatStanzas.h"

namespace datakit {

namespace {
// Works in one pass over the input, so the ampersand of an entity just written is not escaped
// again. Other characters, including the bytes of UTF-8 sequences, pass through unchanged.
std::string Escape(std::string const& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '\'': out += "&apos;"; break;
            case '"': out += "&quot;"; break;
            default: out += c; break;
        }
    }
    return out;
}
}

// Nesting matters here: the reason and the continue mark belong inside the invite, the password
// beside it in the same extension, and the body and the inviter's name directly under the message.
std::string ChatInvitation(std::string const& room, std::string const& to, std::string const& inviter,
                           std::string const& reason, std::string const& inviterName, std::string const& password,
                           std::string const& body, bool cont) {
    std::string xml = "<message from='" + Escape(room) + "' to='" + Escape(to) + "'>";
    xml += "<x xmlns='http://jabber.org/protocol/muc#user'><invite from='" + Escape(inviter) + "'>";
    if (!reason.empty()) {
        xml += "<reason>" + Escape(reason) + "</reason>";
    }
    if (cont) {
        xml += "<continue/>";
    }
    xml += "</invite>";
    if (!password.empty()) {
        xml += "<password>" + Escape(password) + "</password>";
    }
    xml += "</x>";
    if (!body.empty()) {
        xml += "<body>" + Escape(body) + "</body>";
    }
    if (!inviterName.empty()) {
        xml += "<invitorName>" + Escape(inviterName) + "</invitorName>";
    }
    return xml + "</message>";
}

// The id is fixed, so code that matches replies by id must have asked with "info1". Without fields
// the form still carries its FORM_TYPE, and an empty value still gets its element.
std::string ChatRoomInfo(std::string const& room, std::string const& to,
                         std::vector<std::pair<std::string, std::string>> const& fields) {
    std::string xml = "<iq type='result' id='info1' from='" + Escape(room) + "' to='" + Escape(to) + "'>";
    xml += "<query xmlns='http://jabber.org/protocol/disco#info'>";
    xml += "<identity category='conference' type='text' name='Lobby'/>";
    xml += "<feature var='http://jabber.org/protocol/muc'/><feature var='muc_public'/><feature var='muc_open'/>";
    xml += "<x xmlns='jabber:x:data' type='result'>";
    xml += "<field var='FORM_TYPE' type='hidden'><value>http://jabber.org/protocol/muc#roominfo</value></field>";
    for (auto const& field : fields) {
        xml += "<field var='" + Escape(field.first) + "'><value>" + Escape(field.second) + "</value></field>";
    }
    return xml + "</x></query></iq>";
}

// Each pair is the room's address, then its name. No rooms give a valid result with an empty
// query.
std::string ChatRoomList(std::string const& service, std::string const& to,
                         std::vector<std::pair<std::string, std::string>> const& rooms) {
    std::string xml = "<iq type='result' id='items1' from='" + Escape(service) + "' to='" + Escape(to) + "'>";
    xml += "<query xmlns='http://jabber.org/protocol/disco#items'>";
    for (auto const& room : rooms) {
        xml += "<item jid='" + Escape(room.first) + "'";
        if (!room.second.empty()) {
            xml += " name='" + Escape(room.second) + "'";
        }
        xml += "/>";
    }
    return xml + "</query></iq>";
}

// No type attribute is written, which in XMPP means the occupant is available; show only refines
// that.
std::string ChatRoomPresence(std::string const& occupant, std::string const& to, std::string const& show) {
    std::string xml = "<presence from='" + Escape(occupant) + "' to='" + Escape(to) + "'>";
    if (!show.empty()) {
        xml += "<show>" + Escape(show) + "</show>";
    }
    xml += "<x xmlns='http://jabber.org/protocol/muc#user'><item affiliation='member' role='participant'/></x>";
    return xml + "</presence>";
}

}
