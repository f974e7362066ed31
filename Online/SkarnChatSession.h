#pragma once
// One-to-one message sessions of a chat (the game's and the overlay's): one library session
// per partner, keyed by the partner's bare address text exactly as built (no case folding),
// whichever side opened it, with its message, event and chat-state receivers.
#include <gloox/chatstatehandler.h>
#include <gloox/messageeventhandler.h>
#include <gloox/messagehandler.h>
#include <gloox/messagesessionhandler.h>

#include <map>
#include <string>

namespace gloox {
class MessageEventFilter;
class ChatStateFilter;
}
class SknXmppChat;

class SkarnChatMessageHandler : public gloox::MessageHandler {
public:
    explicit SkarnChatMessageHandler(SknXmppChat* chat) : m_chat(chat) {}
    void handleMessage(const gloox::Message& message, gloox::MessageSession* session) override;

private:
    SknXmppChat* m_chat;
};

class SkarnChatEventHandler : public gloox::MessageEventHandler {
public:
    explicit SkarnChatEventHandler(SknXmppChat* chat) : m_chat(chat) {}
    void handleMessageEvent(const gloox::JID& from, gloox::MessageEventType event) override;

private:
    SknXmppChat* m_chat;
};

class SkarnChatStateHandler : public gloox::ChatStateHandler {
public:
    explicit SkarnChatStateHandler(SknXmppChat* chat) : m_chat(chat) {}
    void handleChatState(const gloox::JID& from, gloox::ChatStateType state) override;

private:
    SknXmppChat* m_chat;
};

struct SkarnChatSession {
    gloox::MessageSession* session = nullptr;            // the client's; released through it
    gloox::MessageEventFilter* eventFilter = nullptr;    // deleted with the session
    gloox::ChatStateFilter* stateFilter = nullptr;       // deleted with the session
    SkarnChatEventHandler* eventHandler = nullptr;
    SkarnChatStateHandler* stateHandler = nullptr;
    SkarnChatMessageHandler* messageHandler = nullptr;
};

class SkarnChatSessionHandler : public gloox::MessageSessionHandler {
public:
    explicit SkarnChatSessionHandler(SknXmppChat* chat) : m_chat(chat) {}
    ~SkarnChatSessionHandler() override;
    SkarnChatSessionHandler(SkarnChatSessionHandler const&) = delete;
    SkarnChatSessionHandler& operator=(SkarnChatSessionHandler const&) = delete;

    void SendChatMessage(char* key, char* text);
    void handleMessageSession(gloox::MessageSession* session) override;

    int GetSessionCount() const { return static_cast<int>(m_sessions.size()); }
    gloox::MessageSession* FindSession(std::string const& key) const;

private:
    void SetUp(SkarnChatSession& record, gloox::MessageSession* session);
    void End(SkarnChatSession& record);

    SknXmppChat* m_chat;
    std::map<std::string, SkarnChatSession> m_sessions;
};
