/*
 * Opens, replaces and releases the one-to-one conversations of a chat. A record starts either when
 * a text is sent to a partner without one or when the library reports a session the partner
 * opened; both ways fill it through SetUp, and End undoes that before the record is filled again
 * or dropped. Incoming messages with a body are passed on to the chat, while message events and
 * chat states are only logged.
 */
#include "Online/SkarnChatSession.h"

#include <gloox/chatstatefilter.h>
#include <gloox/client.h>
#include <gloox/message.h>
#include <gloox/messageeventfilter.h>
#include <gloox/messagesession.h>

#include "Online/Porting.h"
#include "Online/SkarnXmppChat.h"


// The chat must still be alive here, because End asks it for the client.
SkarnChatSessionHandler::~SkarnChatSessionHandler() {
    for (auto& entry : m_sessions) {
        End(entry.second);
    }
    m_sessions.clear();
}

// The message receiver, then the event filter (asking the peer for every event: offline,
// delivered, displayed, composing) and the chat-state filter, each with its receiver.
void SkarnChatSessionHandler::SetUp(SkarnChatSession& record, gloox::MessageSession* session) {
    record.session = session;
    record.messageHandler = new SkarnChatMessageHandler(m_chat);
    session->registerMessageHandler(record.messageHandler);
    record.eventFilter = new gloox::MessageEventFilter(session);
    record.eventHandler = new SkarnChatEventHandler(m_chat);
    record.eventFilter->registerMessageEventHandler(record.eventHandler);
    record.stateFilter = new gloox::ChatStateFilter(session);
    record.stateHandler = new SkarnChatStateHandler(m_chat);
    record.stateFilter->registerChatStateHandler(record.stateHandler);
}

// The session goes first, since its filters still point at the receivers deleted below. Without a
// client the session pointer is only dropped, but the receivers belong to this record and are
// deleted either way. Clearing the pointers lets SetUp fill the record again and leaves a second
// End nothing to release.
void SkarnChatSessionHandler::End(SkarnChatSession& record) {
    if (record.session != nullptr && m_chat->GetClient() != nullptr) {
        m_chat->GetClient()->disposeMessageSession(record.session);   // deletes its filters too
    }
    record.session = nullptr;
    record.eventFilter = nullptr;
    record.stateFilter = nullptr;
    delete record.eventHandler;
    delete record.stateHandler;
    delete record.messageHandler;
    record.eventHandler = nullptr;
    record.stateHandler = nullptr;
    record.messageHandler = nullptr;
}

gloox::MessageSession* SkarnChatSessionHandler::FindSession(std::string const& key) const {
    auto found = m_sessions.find(key);
    return found != m_sessions.end() ? found->second.session : nullptr;
}

void SkarnChatSessionHandler::SendChatMessage(char* key, char* text) {
    gloox::Client* client = m_chat->GetClient();
    if (client == nullptr || key == nullptr || text == nullptr) {
        return;
    }
    auto found = m_sessions.find(key);
    if (found == m_sessions.end()) {
        // Only the address gets the resource: key "ann@host" is sent to "ann@host/spark" but
        // stored as "ann@host", the form handleMessageSession builds, so a session the partner
        // opens later finds this record.
        gloox::JID target(std::string(key) + "/spark");
        gloox::MessageSession* session = new gloox::MessageSession(client, target, true, 0);
        SetUp(m_sessions[key], session);
        found = m_sessions.find(key);
    }
    SkarnChatSession& record = found->second;
    // SetUp sets the session and both filters together and End clears them together, so this one
    // test covers the filters too.
    if (record.session != nullptr) {
        record.eventFilter->raiseMessageEvent(gloox::MessageEventDisplayed);
        record.eventFilter->raiseMessageEvent(gloox::MessageEventComposing);
        record.stateFilter->setChatState(gloox::ChatStateComposing);
        // The second argument is the message's subject.
        record.session->send(text, "Skarn");
    }
}

void SkarnChatSessionHandler::handleMessageSession(gloox::MessageSession* session) {
    // The resource is left out, so "ann@host/spark" and "ann@host/phone" share one record and the
    // later session replaces the earlier.
    std::string key = session->target().username() + "@" + session->target().server();
    m_chat->DebugOut()("[SkarnChatSessionHandler] handleMessageSession %s\n", key.c_str());
    auto found = m_sessions.find(key);
    if (found != m_sessions.end()) {
        // The partner's conversation goes on under the same key, in the new session.
        End(found->second);
        SetUp(found->second, session);
        return;
    }
    SetUp(m_sessions[key], session);
    // Reported for a new key only, not when a session is replaced. The text is a local buffer,
    // valid during the call.
    m_chat->OnChatSessionCreated(&key[0]);
}

void SkarnChatMessageHandler::handleMessage(const gloox::Message& message, gloox::MessageSession*) {
    // Only the type and the lengths are logged, not the texts.
    m_chat->DebugOut()(
        "[SkarnChatMessageHandler] handleMessage type=%d subject=[%d characters] message=[%d characters]\n",
        static_cast<int>(message.subtype()), static_cast<int>(message.subject().size()),
        static_cast<int>(message.body().size()));
    if (message.body().empty()) {
        return;   // a bare event or chat-state notice: nothing to show
    }
    // Local copies, because the chat takes writable text; both pointers end with this call.
    std::string from = message.from().username() + "@" + message.from().server();
    std::string body = message.body();
    m_chat->OnChatMessageArrived(&from[0], &body[0]);
}

void SkarnChatEventHandler::handleMessageEvent(const gloox::JID& from, gloox::MessageEventType event) {
    m_chat->DebugOut()("[SkarnChatEventHandler] handleMessageEvent %d from %s\n", static_cast<int>(event),
                       from.full().c_str());
}

void SkarnChatStateHandler::handleChatState(const gloox::JID& from, gloox::ChatStateType state) {
    m_chat->DebugOut()("[SkarnChatStateHandler] handleChatState %d from %s\n", static_cast<int>(state),
                       from.full().c_str());
}
