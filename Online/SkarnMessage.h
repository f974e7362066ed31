#pragma once
#include <cstdint>

#include "Online/SkarnWebComponent.h"

// The user's messages: counts per message type (the six bit values 1, 2, 4, 8, 16, 32),
// the header lists of the in-box and of the sent messages (one shared list, replaced by
// each header reply; at most kMaxHeaders entries), reading, deleting, and sending a short
// online message. Header texts are cut to 127 characters, recipient items to 15.
class SkarnMessage : public SkarnWebComponent {
public:
    static const int kTypeCount = 6;
    static const int kTextSize = 128;
    static const int kItemSize = 16;
    static const int kMaxHeaders = 1024;

    SkarnMessage();
    ~SkarnMessage() override;

    int SendGetMessageCount(int types, int r);
    int SendGetMessageHeader(int types, int r, int a, int c);
    int SendReadMessage(int m);
    int SendOnlineMessage(const char* to, int t, const char* l, const char* o, int length, bool byNumber);
    int SendDeleteMessage(int m);
    int SendGetMySentMessageCount();
    int SendGetMySentMessageHeader(int a, int c);
    int SendReadMySentMessage(int m);
    int SendDelMySentMessage(int m);

    bool OnUpdateSuccess(int functionId) override;

    int getMsgCount(int type, int k) const;
    int getMySentMsgCount() const { return m_sentCount; }
    int getMsgListCount() const { return m_count; }
    int getMsgID(int i) const;
    const char* getMsgTitle(int i) const;
    const char* getMsgSenderNumber(int i) const;
    const char* getMsgSender(int i) const;
    const char* getMsgDesUserNumberList(int i) const;
    const char* getMsgDesUserNameList(int i) const;
    const char* getMsgCreatedTime(int i) const;
    int getMsgReadState(int i) const;
    int getMsgType(int i) const;
    int getCurrentMsgID() const { return m_currentId; }
    int getCurrentMsgPosition() const;
    const char* getMsgBody() const { return m_body; }
    // Item j of message i's recipient list, as a new 16-byte text the caller owns.
    char* getMsgDesUserName(int i, int j) const;
    char* getMsgDesUserNumber(int i, int j) const;

    void clearMessageList();
    void clearMsgCount();
    void processMsgCount(const char* payload);
    void processMsgHeaderList(const char* payload);
    void processMySentMsgHeaderList(const char* payload);

    // "%d," per selected bit, last ',' removed, into out (64 bytes).
    static void BuildTypeList(int types, int highestBit, char* out, int outSize);

private:
    struct Header {
        int id;
        int type;
        uint8_t read;
        char title[kTextSize];
        char senderNumber[kTextSize];
        char sender[kTextSize];
        char recipientNumbers[kTextSize];
        char recipientNames[kTextSize];
        char created[kTextSize];
    };

    int SendWithId(int functionId, int m);
    bool Has(int i) const { return m_headers != nullptr && i >= 0 && i < m_count; }
    static char* ListItem(const char* list, int j);
    int StartList(const char* payload);

    int m_counts[kTypeCount][3];
    int m_sentCount;
    int m_count;
    Header* m_headers;
    bool m_inbox;      // which kind of list is held
    int m_currentId;
    char* m_body;
};
