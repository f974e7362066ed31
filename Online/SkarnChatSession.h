#pragma once
// One-to-one message sessions of SkarnChat: one record per peer, keyed by the bare JID text
// exactly as built (no case folding), whichever side opened it.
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
class SkarnChat;

class SkarnChatMessageHandler : public gloox::MessageHandler {
public:
    explicit SkarnChatMessageHandler(SkarnChat* chat) : m_chat(chat) {}
    void handleMessage(const gloox::Message& message, gloox::MessageSession* session) override;

private:
    SkarnChat* m_chat;
};

class SkarnChatEventHandler : public gloox::MessageEventHandler {
public:
    explicit SkarnChatEventHandler(SkarnChat* chat) : m_chat(chat) {}
    void handleMessageEvent(const gloox::JID& from, gloox::MessageEventType event) override;

private:
    SkarnChat* m_chat;
};

class SkarnChatStateHandler : public gloox::ChatStateHandler {
public:
    explicit SkarnChatStateHandler(SkarnChat* chat) : m_chat(chat) {}
    void handleChatState(const gloox::JID& from, gloox::ChatStateType state) override;

private:
    SkarnChat* m_chat;
};

struct SkarnChatSession {
    gloox::MessageSession* session = nullptr;
    gloox::MessageEventFilter* eventFilter = nullptr;
    gloox::ChatStateFilter* stateFilter = nullptr;
    SkarnChatEventHandler* eventHandler = nullptr;
    SkarnChatStateHandler* stateHandler = nullptr;
    SkarnChatMessageHandler* messageHandler = nullptr;
};

class SkarnChatSessionHandler : public gloox::MessageSessionHandler {
public:
    explicit SkarnChatSessionHandler(SkarnChat* chat) : m_chat(chat) {}
    ~SkarnChatSessionHandler() override;

    void SendChatMessage(char* key, char* text);
    void handleMessageSession(gloox::MessageSession* session) override;

    int GetSessionCount() const { return static_cast<int>(m_sessions.size()); }
    gloox::MessageSession* FindSession(std::string const& key) const;

private:
    void SetUp(SkarnChatSession& record, gloox::MessageSession* session);
    void End(SkarnChatSession& record);

    SkarnChat* m_chat;
    std::map<std::string, SkarnChatSession> m_sessions;
};
