#pragma once
#include "Online/SkarnMessage.h"
#include "social/Online/NuveloWebComponent.h"

namespace nuvelo {

// The overlay's mail-box client: counts by type (74, and 91 for the sent box, into the same
// 6 x 3 table), pages of received (75) and sent (92) headers, reading (76, 93), deleting
// (78, 94) and sending (77). One header list is held, whichever arrived last; received
// titles keep 255 characters, sent titles and the other texts 127. Requests and readers the
// SDK's message client has are its own.
class SkarnMessage : public SkarnWebComponent {
public:
    static const int kTypeCount = ::SkarnMessage::kTypeCount;
    static const int kMaxHeaders = ::SkarnMessage::kMaxHeaders;
    static const int kInboxTitleSize = 256;
    static const int kSentTitleSize = 128;

    SkarnMessage();
    ~SkarnMessage() override;

    int SendGetMessageCount(int types, int read);
    int SendGetMessageHeader(int types, int read, int start, int count);
    int SendReadMessage(int id);
    int SendOnlineMessage(const char* name, int type, const char* title, const char* body, int bodyLength);
    int SendDeleteMessage(int id);
    int SendGetMySentMessageCount();
    int SendGetMySentMessageHeader(int types, int start, int count);
    int SendReadMySentMessage(int id);
    int SendDeleteMySentMessage(int id);

    bool OnUpdateSuccess(int functionId) override;

    int getMsgListCount() const { return m_count; }
    int getMsgID(int i) const { return Has(i) ? m_headers[i].id : -1; }
    // Titles and bodies are the object's own buffers: the screens decode them in place.
    char* getMsgTitle(int i) { return Has(i) ? m_headers[i].title : nullptr; }
    const char* getMsgSenderNumber(int i) const { return Has(i) ? m_headers[i].senderNumber : nullptr; }
    const char* getMsgSender(int i) const { return Has(i) ? m_headers[i].sender : nullptr; }
    bool getMsgReadState(int i) const { return Has(i) && m_headers[i].read != 0; }
    int getMsgType(int i) const { return Has(i) ? m_headers[i].type : -1; }
    const char* getMsgCreatedTime(int i) const;
    char* getMsgBody() { return m_body; }
    int getCurrentMsgID() const { return m_currentId; }
    int getCurrentMsgPosition() const;
    int getMsgCount(int type, int category) const;

private:
    bool Has(int i) const { return m_headers != nullptr && i >= 0 && i < m_count; }
    int Submit(int functionId, SkarnRequestText const& text) { return SendRequest(functionId, text) ? 1 : 0; }
    int SendWithId(int functionId, int id);
    void ClearList();
    int StartList(const char* payload);
    void ParseInbox(const char* payload);
    void ParseSent(const char* payload);

    SkarnMessageHeader* m_headers;
    int m_count;
    int m_currentId;
    char* m_body;
    int m_counts[kTypeCount][3];
};

// A creation time ("year-month-day hour:minute:second", UTC) as local time "%F %T", in the
// shared buffer ret that every call overwrites. A text that is not such a time is returned
// as it came (cut to 127 characters).
extern char ret[128];
char* convertTime(char const* utc);

}  // namespace nuvelo
