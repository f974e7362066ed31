/*
 * Sends the mail-box requests and turns their replies into the header list, the count table and
 * the message body that the getters read. OnUpdateSuccess picks the reader by function number and
 * reports success last, so the receiver finds the new data in place. Received and sent pages share
 * m_headers: StartList frees the old page before either reader fills the new one. Pointers handed
 * out by the getters therefore last only until the next reply of that kind.
 */
#include "social/Online/NuveloMessage.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "social/Online/NuveloPorting.h"

namespace nuvelo {

// One buffer serves all calls of convertTime and getMsgCreatedTime, so a caller that needs two
// times at once must copy the first.
char ret[128];

SkarnMessage::SkarnMessage() : m_headers(nullptr), m_count(0), m_currentId(-1), m_body(nullptr), m_counts() {}

SkarnMessage::~SkarnMessage() {
    ClearList();
    delete[] m_body;
}

void SkarnMessage::ClearList() {
    delete[] m_headers;
    m_headers = nullptr;
    m_count = 0;
}

// ---- requests

int SkarnMessage::SendGetMessageCount(int types, int read) {
    SkarnRequestText text;
    ::SkarnMessage::CountText(text, static_cast<int>(m_kwi), m_uid, types, read);
    return Submit(74, text);
}

int SkarnMessage::SendGetMessageHeader(int types, int read, int start, int count) {
    SkarnRequestText text;
    ::SkarnMessage::HeaderText(text, static_cast<int>(m_kwi), m_uid, types, read, start, count);
    return Submit(75, text);
}

int SkarnMessage::SendWithId(int functionId, int id) {
    SkarnRequestText text;
    ::SkarnMessage::IdText(text, functionId, static_cast<int>(m_kwi), m_uid, id);
    return Submit(functionId, text);
}

int SkarnMessage::SendReadMessage(int id) {
    // Remembered when asking, not when the body arrives, so getCurrentMsgPosition can already look
    // the message up in the held page. It stays set even if the request fails.
    m_currentId = id;
    return SendWithId(76, id);
}

int SkarnMessage::SendOnlineMessage(const char* name, int type, const char* title, const char* body, int bodyLength) {
    // Unfit arguments are reported as a failure of request 77 and nothing is sent.
    if (!::SkarnMessage::OnlineMessageGiven(name, type, title, body, bodyLength)) {
        ReportFailure(77, -100);
        return 0;
    }
    SkarnRequestText text;
    ::SkarnMessage::OnlineMessageText(text, static_cast<int>(m_kwi), m_uid, name, type, title, body, false);
    return Submit(77, text);
}

int SkarnMessage::SendDeleteMessage(int id) {
    return SendWithId(78, id);
}

int SkarnMessage::SendGetMySentMessageCount() {
    SkarnRequestText text;
    text.Append("f|%d|i|%d|u|%s|", 91, static_cast<int>(m_kwi), SknStr(m_uid));
    text.CheckValues({m_uid});
    return Submit(91, text);
}

int SkarnMessage::SendGetMySentMessageHeader(int types, int start, int count) {
    SkarnRequestText text;
    // For -1 the "t" field is left out altogether; otherwise types is written out as a list of
    // type numbers.
    if (types == -1) {
        text.Append("f|%d|i|%d|u|%s|a|%d|c|%d|", 92, static_cast<int>(m_kwi), SknStr(m_uid), start, count);
    } else {
        char list[64];
        ::SkarnMessage::BuildTypeList(types, 16, list, sizeof(list));
        text.Append("f|%d|i|%d|u|%s|t|%s|a|%d|c|%d|", 92, static_cast<int>(m_kwi), SknStr(m_uid), list, start, count);
    }
    text.CheckValues({m_uid});
    return Submit(92, text);
}

int SkarnMessage::SendReadMySentMessage(int id) {
    m_currentId = id;
    return SendWithId(93, id);
}

int SkarnMessage::SendDeleteMySentMessage(int id) {
    return SendWithId(94, id);
}

// ---- replies

int SkarnMessage::StartList(const char* payload) {
    ClearList();
    int count = ListRecordCount(payload, kMaxHeaders, true);
    if (count > 0) {
        m_headers = new SkarnMessageHeader[static_cast<size_t>(count)];
        // Zeroed records have empty, terminated texts and zero numbers, so a field a reader leaves
        // alone is still readable.
        memset(m_headers, 0, sizeof(SkarnMessageHeader) * static_cast<size_t>(count));
        m_count = count;
    }
    return count;
}

void SkarnMessage::ParseInbox(const char* payload) {
    int count = StartList(payload);
    for (int i = 0; i < count; ++i) {
        char entry[256];
        // Fields 0 to 2 of the reply come before the records, so record 0 is field 3.
        getValue(payload, entry, sizeof(entry), i + 3, '|');
        ::SkarnMessage::ParseInboxHeader(entry, m_headers[i], kInboxTitleSize);
    }
}

// Each record is itself cut at '^': id, title, number, name, creation time, read flag. For example
// "7^Hi^12^ann^2012-01-10 12:00:00^1" gives id 7, title "Hi" and read 1.
void SkarnMessage::ParseSent(const char* payload) {
    int count = StartList(payload);
    for (int i = 0; i < count; ++i) {
        char entry[256];
        char number[32];
        SkarnMessageHeader& h = m_headers[i];
        getValue(payload, entry, sizeof(entry), i + 3, '|');
        getValue(entry, number, sizeof(number), 0, '^');
        h.id = SKN_API_ATOI(number);
        getValue(entry, h.title, kSentTitleSize, 1, '^');
        getValue(entry, h.senderNumber, SkarnMessageHeader::kTextSize, 2, '^');
        getValue(entry, h.sender, SkarnMessageHeader::kTextSize, 3, '^');
        getValue(entry, h.created, SkarnMessageHeader::kTextSize, 4, '^');
        getValue(entry, number, sizeof(number), 5, '^');
        h.read = SKN_API_ATOI(number) != 0 ? 1 : 0;
        // A sent record has no type field, so getMsgType gives 0 for this page.
        h.type = 0;
    }
}

bool SkarnMessage::OnUpdateSuccess(int functionId) {
    const char* payload = GetResponseRest();
    switch (functionId) {
    case 74:
    case 91:
        ::SkarnMessage::ParseCounts(payload, m_counts);
        break;
    case 75:
        ParseInbox(payload);
        break;
    case 92:
        ParseSent(payload);
        break;
    case 76:
    case 93: {
        // The body needs its own copy because the screens change it in place. The copy is made
        // before the old body is freed, and a pointer from an earlier getMsgBody is dead
        // afterwards.
        char* copy = SKN_API_STRNEW(payload);
        delete[] m_body;
        m_body = copy;
        break;
    }
    default:
        break;
    }
    ReportSuccess(functionId, payload, GetResponseRestLength());
    return true;
}

// ---- getters

const char* SkarnMessage::getMsgCreatedTime(int i) const {
    return Has(i) ? convertTime(m_headers[i].created) : nullptr;
}

int SkarnMessage::getCurrentMsgPosition() const {
    return ::SkarnMessage::PositionOf(m_headers, m_count, m_currentId);
}

int SkarnMessage::getMsgCount(int type, int category) const {
    return ::SkarnMessage::CountOf(m_counts, type, category);
}

char* convertTime(char const* utc) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // Widths keep every field far from overflow whatever the text holds.
    if (utc == nullptr ||
        sscanf(utc, "%4d-%2d-%2d %2d:%2d:%2d", &year, &month, &day, &hour, &minute, &second) != 6) {
        snprintf(ret, sizeof(ret), "%s", utc != nullptr ? utc : "");
        return ret;
    }
    struct tm when;
    memset(&when, 0, sizeof(when));
    // struct tm counts years from 1900 and months from 0, so 2012-01 becomes 112 and 0.
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    // A negative value makes mktime work out for itself whether daylight saving applies.
    when.tm_isdst = -1;
    when.tm_zone = "UTC";
    mktime(&when);   // the local zone's offset from UTC at that moment
    // The seconds may leave their range here; the second mktime carries them over. In a zone one
    // hour ahead, 12:00:00 gets 3600 seconds and comes out as 13:00:00, with day, month and year
    // carried the same way.
    when.tm_sec += static_cast<int>(when.tm_gmtoff);
    when.tm_gmtoff = 0;
    mktime(&when);
    strftime(ret, sizeof(ret), "%F %T", &when);
    return ret;
}

}  // namespace nuvelo
