// The adaptation layer's readers on stanzas the data kit writes.
#include <gloox/dataform.h>
#include <gloox/disco.h>
#include <gloox/parser.h>
#include <gloox/tag.h>
#include <gloox/taghandler.h>
#include <gtest/gtest.h>

#include <memory>

#include "Online/SkarnXmpp.h"
#include "tools/datakit/formats/ChatStanzas.h"

namespace {
// Catches the element that the parser delivers. The parser deletes its own tag after the callback,
// so a clone is kept; storing the pointer itself would leave it dangling.
class Keep : public gloox::TagHandler {
public:
    std::unique_ptr<gloox::Tag> tag;
    void handleTag(gloox::Tag* t) override { tag.reset(t->clone()); }
};

// Turns text into a tag that the caller owns, or null when no complete element was delivered. The
// parser's feed returns -1 on success and otherwise the position of the error. The text is taken
// by value because feed wants a string it may change.
std::unique_ptr<gloox::Tag> Parse(std::string text) {
    Keep keep;
    gloox::Parser parser(&keep);
    EXPECT_EQ(parser.feed(text), -1) << text;
    return std::move(keep.tag);
}

const char* const kMe = "playerone@localhost/SkarnChat";
}

TEST(ChatStanzaReaders, InvitationsBuiltAndRead) {
    // The first case fills every optional part and the second none. Parts that are left out must
    // read as empty strings and false, without making the reader fail.
    struct {
        std::string xml;
        std::string reason, name, password, body;
        bool cont;
    } const cases[] = {
        {datakit::ChatInvitation("lobby@c", kMe, "lobby@c/Two", "Join", "Player Two", "pw", "Come", true), "Join",
         "Player Two", "pw", "Come", true},
        {datakit::ChatInvitation("lobby@c", kMe, "lobby@c/Two", "", ""), "", "", "", "", false},
    };
    for (auto const& c : cases) {
        auto tag = Parse(c.xml);
        ASSERT_NE(tag, nullptr);
        // A fresh result for each case, so a value from the case before cannot hide a field that
        // the reader failed to set.
        SknXmppInvitation read;
        ASSERT_TRUE(SknXmppReadInvitation(tag.get(), read));
        EXPECT_EQ(read.room, "lobby@c");
        EXPECT_EQ(read.from, "lobby@c/Two");
        EXPECT_EQ(read.reason, c.reason);
        EXPECT_EQ(read.inviterName, c.name);
        EXPECT_EQ(read.password, c.password);
        EXPECT_EQ(read.body, c.body);
        EXPECT_EQ(read.cont, c.cont);
    }
    // A message without x/invite is no invitation.
    auto plain = Parse("<message from='a@b'><body>hi</body></message>");
    SknXmppInvitation none;
    EXPECT_FALSE(SknXmppReadInvitation(plain.get(), none));

    // What the room sends: reason and name only when not empty.
    std::unique_ptr<gloox::Tag> full(SknXmppInvitationTag("lobby@c", "two@d", "Join", false, "One"));
    // The comparison is on the exact text, so nesting counts: the inviter's name is a child of the
    // message beside x, not inside it. The returned tag belongs to the caller.
    EXPECT_EQ(full->xml(),
              "<message to='lobby@c'><x xmlns='http://jabber.org/protocol/muc#user'><invite to='two@d'>"
              "<reason>Join</reason></invite></x><invitorName>One</invitorName></message>");
    std::unique_ptr<gloox::Tag> bare(SknXmppInvitationTag("lobby@c", "two@d", "", false, ""));
    EXPECT_EQ(bare->xml(),
              "<message to='lobby@c'><x xmlns='http://jabber.org/protocol/muc#user'><invite to='two@d'/></x></message>");
}

TEST(ChatStanzaReaders, RoomInformationAndLists) {
    // Takes the same path as a real reply: iq, then query, then the x element of the data form
    // namespace, which becomes a DataForm. The form ends with the lambda, while the result is
    // returned by value.
    auto Info = [](std::vector<std::pair<std::string, std::string>> const& fields) {
        auto iq = Parse(datakit::ChatRoomInfo("lobby@c", kMe, fields));
        const gloox::Tag* x = iq->findChild("query")->findChild("x", "xmlns", gloox::XMLNS_X_DATA);
        gloox::DataForm form(x);
        return SknXmppReadRoomInfo(&form);
    };
    SknXmppRoomInfo all = Info({{"muc#roominfo_subject", "Tonight"},
                                {"muc#roominfo_description", "Practice"},
                                {"muc#roominfo_occupants", "3"}});
    // The flags tell whether a field was in the form at all, which an empty string or a 0 could
    // not show. The occupants text "3" is also converted to a number.
    EXPECT_TRUE(all.hasSubject && all.hasDescription && all.hasOccupants);
    EXPECT_EQ(all.subject, "Tonight");
    EXPECT_EQ(all.description, "Practice");
    EXPECT_EQ(all.occupants, 3);
    SknXmppRoomInfo noSubject = Info({{"muc#roominfo_description", "Practice"}});
    EXPECT_FALSE(noSubject.hasSubject);
    EXPECT_FALSE(noSubject.hasOccupants);
    // A null form is accepted and yields a result without a description.
    EXPECT_FALSE(SknXmppReadRoomInfo(nullptr).hasDescription);

    auto iq = Parse(datakit::ChatRoomList("c", kMe, {{"lobby@c", "Lobby"}, {"quiet@c", ""}}));
    gloox::Disco::Items proto;
    // The local Items object only serves as a factory: newInstance reads the query element and
    // returns a new extension that the caller must delete, hence the unique_ptr and the cast back
    // to Items.
    std::unique_ptr<gloox::StanzaExtension> items(proto.newInstance(iq->findChild("query")));
    auto rooms = SknXmppReadRoomList(*static_cast<gloox::Disco::Items*>(items.get()));
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_EQ(rooms[0].name, "Lobby");
    // A room with an empty name stays in the list, and its address is not put in the name's place.
    EXPECT_EQ(rooms[1].jid, "quiet@c");
    EXPECT_EQ(rooms[1].name, "");
}

TEST(ChatStanzaReaders, NamesPresenceCodesAndServers) {
    EXPECT_EQ(SknXmppPresenceCode(gloox::Presence::Available), 1);
    EXPECT_EQ(SknXmppPresenceCode(gloox::Presence::Unavailable), 6);
    EXPECT_EQ(SknXmppPresenceCode(gloox::Presence::Probe), 0);
    // The room codes are a separate numbering: 5 becomes 3 and 6 becomes 5, while 0 stays 0.
    EXPECT_EQ(SknXmppRoomPresenceCode(5), 3);
    EXPECT_EQ(SknXmppRoomPresenceCode(6), 5);
    EXPECT_EQ(SknXmppRoomPresenceCode(0), 0);
    std::string host;
    int port = 0;
    EXPECT_TRUE(SknXmppServerAddress("chat.example", host, port));
    // Without a port in the text, the usual XMPP client port is filled in. The variable starts at
    // 0, so the check also proves that it was written.
    EXPECT_EQ(port, 5222);
    EXPECT_TRUE(SknXmppServerAddress("127.0.0.1:5999", host, port));
    EXPECT_EQ(host, "127.0.0.1");
    EXPECT_EQ(port, 5999);
    // Refused are an empty text, a missing host, a missing port, the values 0 and 65536 just
    // outside the port range, and digits followed by a letter.
    for (const char* bad : {"", ":5222", "h:", "h:0", "h:65536", "h:12x"}) {
        EXPECT_FALSE(SknXmppServerAddress(bad, host, port)) << bad;
    }
    EXPECT_TRUE(SknXmppRoomTextOk("lobby"));
    EXPECT_TRUE(SknXmppRoomTextOk("lobby@conference.localhost"));
    // A slash, a second '@' or an empty side of the '@' is refused, while a plain name and a
    // complete room address both pass above.
    for (const char* bad : {"a/b", "a@b@c", "@c", "a@", ""}) {
        EXPECT_FALSE(SknXmppRoomTextOk(bad)) << bad;
    }
}
