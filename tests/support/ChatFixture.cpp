/*
 * Gates the chat tests on a running server and gives them a second client to talk to. The peer's
 * handlers run from its own receive calls, so it sees nothing unless the wait loop pumps it.
 */
#include "tests/support/ChatFixture.h"

#include <gloox/chatstate.h>
#include <gloox/messageevent.h>
#include <gloox/tag.h>
#include <time.h>


namespace {
uint64_t NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}
}

void ChatServerTest::SetUp() {
    OnlineTest::SetUp();
    if (HasFatalFailure()) {
        return;
    }
    // This check comes first, as a server that is not installed is not running either and would
    // otherwise fail the test.
    if (!prosody.Running() && prosody.NotInstalled()) {
        GTEST_SKIP() << "no chat server on this machine: " << prosody.Failure();
    }
    ASSERT_TRUE(prosody.Running()) << "the chat server did not start: " << prosody.Failure();
}

ChatRawPeer::ChatRawPeer(std::string const& user, std::string const& resource, bool readEvents)
    : m_client(new gloox::Client(gloox::JID(user + "@localhost/" + resource), user + "-pw", TestProsody().Port())) {
    m_client->setServer("127.0.0.1");
    m_client->registerConnectionListener(this);
    m_client->registerMessageHandler(this);
    m_client->registerPresenceHandler(this);
    if (readEvents) {
        m_client->registerStanzaExtension(new gloox::ChatState(gloox::ChatStateInvalid));
        m_client->registerStanzaExtension(new gloox::MessageEvent(0));
    }
}

ChatRawPeer::~ChatRawPeer() {
    m_client->disconnect();
}

void ChatRawPeer::handleMessage(const gloox::Message& message, gloox::MessageSession*) {
    gloox::Tag* tag = message.tag();
    // tag() hands over a newly built tree, which is deleted here once its XML is copied.
    raw.push_back(tag != nullptr ? tag->xml() : std::string());
    delete tag;
}

void ChatRawPeer::handlePresence(const gloox::Presence& presence) {
    // The full address is compared, resource included, so another session of the same user does
    // not count.
    if (presence.from() == m_client->jid()) m_available = presence.subtype() != gloox::Presence::Unavailable;
}

bool PumpChatsUntil(std::function<void()> const& step, std::function<bool()> const& done, int timeoutMs) {
    uint64_t end = NowMs() + static_cast<uint64_t>(timeoutMs);
    // done is tested before the clock and the first step: a condition that already holds returns
    // true without a step, even with a timeout of 0.
    while (!done()) {
        if (NowMs() > end) {
            return false;
        }
        step();
        timespec pause{0, 2 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    return true;
}
