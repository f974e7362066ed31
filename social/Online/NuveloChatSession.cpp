/*
 * Keeps one gloox message session per chat partner in a map and passes incoming text to the chat
 * layer. A session comes about in two ways: handleMessageSession takes the one gloox hands over,
 * and SendChatMessage makes one at the first message to an address. Both go through Attach, which
 * hangs the receivers and filters on the session, and Release takes the record apart again. The
 * message receiver reports to m_chat, while the event and chat-state receivers write debug lines
 * only.
 */
#include "social/Online/NuveloChatSession.h"

#include <gloox/chatstatefilter.h>
#include <gloox/client.h>
#include <gloox/message.h>
#include <gloox/messageeventfilter.h>
#include <gloox/messagesession.h>

#include "social/Online/NuveloChat.h"
#include "social/Online/NuveloPorting.h"

namespace nuvelo {

// The receivers are heap objects that the map would not free, so each record is released before
// the map is cleared. Release asks m_chat for the client, so the chat object must still exist
// here.
SkarnChatSessionHandler::~SkarnChatSessionHandler() {
    for (auto& entry : m_sessions) {
        Release(entry.second);
    }
    m_sessions.clear();
}

// The message receiver, then the event filter (asking for every event: offline, delivered,
// displayed, composing) and the chat-state filter, each with its receiver.
void SkarnChatSessionHandler::Attach(SkarnChatSession& record, gloox::MessageSession* session) {
    record.m_session = session;
    record.m_messageHandler = new SkarnChatMessageHandler(m_chat);
    session->registerMessageHandler(record.m_messageHandler);
    record.m_eventFilter = new gloox::MessageEventFilter(session);
    record.m_eventHandler = new SkarnChatEventHandler(m_chat);
    record.m_eventFilter->registerMessageEventHandler(record.m_eventHandler);
    record.m_stateFilter = new gloox::ChatStateFilter(session);
    record.m_stateHandler = new SkarnChatStateHandler(m_chat);
    record.m_stateFilter->registerChatStateHandler(record.m_stateHandler);
}

// The session goes before the receivers, because it and its filters hold bare pointers to them.
// All pointers end up null, so a record can be released twice or attached again.
void SkarnChatSessionHandler::Release(SkarnChatSession& record) {
    if (record.m_session != nullptr && m_chat->GetClient() != nullptr) {
        m_chat->GetClient()->disposeMessageSession(record.m_session);   // its filters go with it
    }
    record.m_session = nullptr;
    record.m_eventFilter = nullptr;
    record.m_stateFilter = nullptr;
    delete record.m_eventHandler;
    delete record.m_stateHandler;
    delete record.m_messageHandler;
    record.m_eventHandler = nullptr;
    record.m_stateHandler = nullptr;
    record.m_messageHandler = nullptr;
}

gloox::MessageSession* SkarnChatSessionHandler::FindSession(std::string const& key) const {
    auto found = m_sessions.find(key);
    return found != m_sessions.end() ? found->second.m_session : nullptr;
}

void SkarnChatSessionHandler::SendChatMessage(char* to, char* message) {
    gloox::Client* client = m_chat->GetClient();
    if (client == nullptr || to == nullptr || message == nullptr) {
        return;
    }
    // The map is searched with the text of to as given, while handleMessageSession builds its keys
    // as name@server. Only a bare address therefore finds a session the partner opened.
    auto found = m_sessions.find(to);
    if (found == m_sessions.end()) {
        gloox::JID target(to);
        target.setResource("spark");
        Attach(m_sessions[to], new gloox::MessageSession(client, target, true, 0));
        found = m_sessions.find(to);
    }
    SkarnChatSession& record = found->second;
    if (record.m_session != nullptr) {
        record.m_eventFilter->raiseMessageEvent(gloox::MessageEventDisplayed);
        record.m_eventFilter->raiseMessageEvent(gloox::MessageEventComposing);
        record.m_stateFilter->setChatState(gloox::ChatStateComposing);
        record.m_session->send(message, "Skarn");
    }
}

void SkarnChatSessionHandler::handleMessageSession(gloox::MessageSession* session) {
    // The resource is left out: ann@host/home and ann@host/work both give ann@host and share one
    // record.
    std::string key = session->target().username() + "@" + session->target().server();
    SKN_DEBUG_OUT("[SkarnChatSessionHandler] handleMessageSession %s\n", key.c_str());
    auto found = m_sessions.find(key);
    if (found != m_sessions.end()) {
        // The partner's conversation goes on under the same key, in the new session.
        Release(found->second);
        Attach(found->second, session);
        return;
    }
    Attach(m_sessions[key], session);
    // Reached for a new partner only, since a replaced session returns above. The pointer leads
    // into the local key and is good only during the call.
    m_chat->OnChatSessionCreated(&key[0]);
}

void SkarnChatMessageHandler::handleMessage(const gloox::Message& message, gloox::MessageSession*) {
    SKN_DEBUG_OUT("[SkarnChatMessageHandler] handleMessage type=%d subject=[%d characters] message=[%d characters]\n",
                  static_cast<int>(message.subtype()), static_cast<int>(message.subject().size()),
                  static_cast<int>(message.body().size()));
    if (message.body().empty()) {
        return;   // a bare event or chat-state notice: nothing to show
    }
    std::string from = message.from().username() + "@" + message.from().server();
    std::string body = message.body();
    m_chat->OnChatMessageArrived(&from[0], &body[0]);
}

void SkarnChatEventHandler::handleMessageEvent(const gloox::JID& from, gloox::MessageEventType event) {
    (void)m_chat;
    SKN_DEBUG_OUT("[SkarnChatEventHandler] handleMessageEvent %d from %s\n", static_cast<int>(event),
                  from.full().c_str());
}

void SkarnChatStateHandler::handleChatState(const gloox::JID& from, gloox::ChatStateType state) {
    (void)m_chat;
    SKN_DEBUG_OUT("[SkarnChatStateHandler] handleChatState %d from %s\n", static_cast<int>(state),
                  from.full().c_str());
}

}  // namespace nuvelo
