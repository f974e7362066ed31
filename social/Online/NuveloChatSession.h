#pragma once
// One-to-one chat of the overlay: one library message session per partner, keyed by the
// partner's bare address text, with its message, event and chat-state receivers.
#include <gloox/chatstatehandler.h>
#include <gloox/messageeventhandler.h>
#include <gloox/messagehandler.h>
#include <gloox/messagesessionhandler.h>

#include <map>
#include <string>

namespace gloox {
class ChatStateFilter;
class MessageEventFilter;
}

namespace nuvelo {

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
    gloox::MessageSession* m_session = nullptr;        // the client's; released through it
    gloox::MessageEventFilter* m_eventFilter = nullptr;  // deleted with the session
    gloox::ChatStateFilter* m_stateFilter = nullptr;     // deleted with the session
    SkarnChatEventHandler* m_eventHandler = nullptr;
    SkarnChatStateHandler* m_stateHandler = nullptr;
    SkarnChatMessageHandler* m_messageHandler = nullptr;
};

class SkarnChatSessionHandler : public gloox::MessageSessionHandler {
public:
    explicit SkarnChatSessionHandler(SkarnChat* chat) : m_chat(chat) {}
    ~SkarnChatSessionHandler() override;
    SkarnChatSessionHandler(SkarnChatSessionHandler const&) = delete;
    SkarnChatSessionHandler& operator=(SkarnChatSessionHandler const&) = delete;

    void SendChatMessage(char* to, char* message);
    void handleMessageSession(gloox::MessageSession* session) override;

    int GetSessionCount() const { return static_cast<int>(m_sessions.size()); }
    gloox::MessageSession* FindSession(std::string const& key) const;

private:
    void Attach(SkarnChatSession& record, gloox::MessageSession* session);
    void Release(SkarnChatSession& record);

    SkarnChat* m_chat;
    std::map<std::string, SkarnChatSession> m_sessions;
};

}  // namespace nuvelo
