#pragma once
#include <cstdint>

#include "Online/SkarnWebComponent.h"

// One message header of a list reply. The in-box's title may be wider than the SDK keeps it
// (the overlay keeps 255 characters), so the parser takes the title's width.
struct SkarnMessageHeader {
    static const int kTitleSize = 256;
    static const int kTextSize = 128;
    int id;
    int type;
    uint8_t read;
    char title[kTitleSize];
    char senderNumber[kTextSize];
    char sender[kTextSize];
    char recipientNumbers[kTextSize];
    char recipientNames[kTextSize];
    char created[kTextSize];
};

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

    // Request texts and reply readers the overlay's message client shares.
    static void CountText(SkarnRequestText& text, int kwi, const char* uid, int types, int r);
    static void HeaderText(SkarnRequestText& text, int kwi, const char* uid, int types, int r, int a, int c);
    static void IdText(SkarnRequestText& text, int functionId, int kwi, const char* uid, int m);
    static bool OnlineMessageGiven(const char* to, int t, const char* l, const char* o, int length);
    static void OnlineMessageText(SkarnRequestText& text, int kwi, const char* uid, const char* to, int t,
                                  const char* l, const char* o, bool byNumber);
    // Token t of the payload, fields 1 to 3: the counts of type bit t's categories 0 to 2.
    static void ParseCounts(const char* payload, int counts[kTypeCount][3]);
    // The count of type bit type and category 0..2; -1 for anything else.
    static int CountOf(const int counts[kTypeCount][3], int type, int category);
    // The first position of a header with id, or -1.
    static int PositionOf(const SkarnMessageHeader* headers, int count, int id);
    // Fields 0 id, 1 type, 2 title, 3 sender name, 4 sender number, 5 created, 6 read.
    static void ParseInboxHeader(const char* entry, SkarnMessageHeader& header, int titleSize);

private:
    typedef SkarnMessageHeader Header;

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
