/*
 * Builds the user's message requests as "key|value|" texts, hands them to the base class's
 * SendRequest, and turns the replies into data the accessors read. A Send method returns 1 when
 * its request was handed on and 0 otherwise; the data comes later, through OnUpdateSuccess, which
 * picks the parser by function id and then reports to the observer. In-box and sent headers share
 * one array, and m_inbox tells which kind it holds, so accessors for fields of one kind give a
 * fallback while the other is held. The static text builders and parsers touch no member, which
 * lets other clients reuse them.
 */
#include "Online/SkarnMessage.h"

#include <cstdio>
#include <cstring>

#include "Online/Porting.h"

SkarnMessage::SkarnMessage()
    : m_counts(), m_sentCount(0), m_count(0), m_headers(nullptr), m_inbox(false), m_currentId(-1), m_body(nullptr) {
    LoadConfig();
    CreateHttp();
}

SkarnMessage::~SkarnMessage() {
    clearMessageList();
    delete[] m_body;
}

// Setting m_count to 0 along with the pointer makes Has() fail for every index, so the accessors
// fall back instead of reading freed memory. Text pointers handed out earlier by getMsgTitle and
// the like die here.
void SkarnMessage::clearMessageList() {
    delete[] m_headers;
    m_headers = nullptr;
    m_count = 0;
}

void SkarnMessage::clearMsgCount() {
    memset(m_counts, 0, sizeof(m_counts));
}

// Walks the bits upward from 1 to highestBit; types 5 with highestBit 16 gives "1,4,", cut to
// "1,4". Bits above highestBit are ignored, and types 0 gives an empty text.
void SkarnMessage::BuildTypeList(int types, int highestBit, char* out, int outSize) {
    out[0] = '\0';
    int length = 0;
    for (int bit = 1; bit <= highestBit; bit <<= 1) {
        if ((types & bit) != 0) {
            int n = snprintf(out + length, static_cast<size_t>(outSize - length), "%d,", bit);
            // length is not advanced for a number that did not fit, so the terminator written
            // after the loop also cuts off its partial digits.
            if (n < 0 || n >= outSize - length) break;
            length += n;
        }
    }
    if (length > 0) {
        out[length - 1] = '\0';
    }
}

// ---- requests

void SkarnMessage::CountText(SkarnRequestText& text, int kwi, const char* uid, int types, int r) {
    if (types == -1) {
        text.Append("f|%d|i|%d|u|%s|", 74, kwi, SknStr(uid));
    } else {
        char list[64];
        // The list stops at bit 16 here, while HeaderText goes up to 32.
        BuildTypeList(types, 16, list, sizeof(list));
        text.Append("f|%d|i|%d|u|%s|t|%s|r|%d|", 74, kwi, SknStr(uid), list, r);
    }
    text.CheckValues({uid});
}

// Unlike CountText, a types value of -1 drops just the t field; r is still sent.
void SkarnMessage::HeaderText(SkarnRequestText& text, int kwi, const char* uid, int types, int r, int a, int c) {
    if (types == -1) {
        text.Append("f|%d|i|%d|u|%s|r|%d|a|%d|c|%d|", 75, kwi, SknStr(uid), r, a, c);
    } else {
        char list[64];
        BuildTypeList(types, 32, list, sizeof(list));
        text.Append("f|%d|i|%d|u|%s|t|%s|r|%d|a|%d|c|%d|", 75, kwi, SknStr(uid), list, r, a, c);
    }
    text.CheckValues({uid});
}

void SkarnMessage::IdText(SkarnRequestText& text, int functionId, int kwi, const char* uid, int m) {
    text.Append("f|%d|i|%d|u|%s|m|%d|", functionId, kwi, SknStr(uid), m);
    text.CheckValues({uid});
}

// The length is tested against zero and goes no further: OnlineMessageText takes the texts as
// terminated strings.
bool SkarnMessage::OnlineMessageGiven(const char* to, int t, const char* l, const char* o, int length) {
    return to != nullptr && l != nullptr && o != nullptr && length != 0 && t != 1;
}

void SkarnMessage::OnlineMessageText(SkarnRequestText& text, int kwi, const char* uid, const char* to, int t,
                                     const char* l, const char* o, bool byNumber) {
    // byNumber changes just the key of the last field, "un" or "n"; the recipient text itself goes
    // out the same way.
    text.Append(byNumber ? "f|%d|i|%d|u|%s|t|%d|l|%s|o|%s|un|%s|" : "f|%d|i|%d|u|%s|t|%d|l|%s|o|%s|n|%s|", 77, kwi,
                SknStr(uid), t, SknStr(l), SknStr(o), SknStr(to));
    text.CheckValues({uid, l, o, to});
}

int SkarnMessage::SendGetMessageCount(int types, int r) {
    SkarnRequestText text;
    CountText(text, static_cast<int>(m_kwi), m_uid, types, r);
    return SendRequest(74, text) ? 1 : 0;
}

int SkarnMessage::SendGetMessageHeader(int types, int r, int a, int c) {
    SkarnRequestText text;
    HeaderText(text, static_cast<int>(m_kwi), m_uid, types, r, a, c);
    return SendRequest(75, text) ? 1 : 0;
}

int SkarnMessage::SendWithId(int functionId, int m) {
    SkarnRequestText text;
    IdText(text, functionId, static_cast<int>(m_kwi), m_uid, m);
    return SendRequest(functionId, text) ? 1 : 0;
}

int SkarnMessage::SendReadMessage(int m) {
    // Remembered before the send, so getCurrentMsgPosition can find the message while the reply is
    // still pending. It keeps the new id even when the send returns 0.
    m_currentId = m;
    return SendWithId(76, m);
}

int SkarnMessage::SendOnlineMessage(const char* to, int t, const char* l, const char* o, int length, bool byNumber) {
    if (!OnlineMessageGiven(to, t, l, o, length)) {
        // Refused input is reported to the observer as error -100 under function 77, and no
        // request is built.
        ReportFailure(77, -100);
        return 0;
    }
    SkarnRequestText text;
    OnlineMessageText(text, static_cast<int>(m_kwi), m_uid, to, t, l, o, byNumber);
    return SendRequest(77, text) ? 1 : 0;
}

int SkarnMessage::SendDeleteMessage(int m) {
    return SendWithId(78, m);
}

int SkarnMessage::SendGetMySentMessageCount() {
    SkarnRequestText text;
    text.Append("f|%d|i|%d|u|%s|", 91, static_cast<int>(m_kwi), SknStr(m_uid));
    text.CheckValues({m_uid});
    return SendRequest(91, text) ? 1 : 0;
}

int SkarnMessage::SendGetMySentMessageHeader(int a, int c) {
    SkarnRequestText text;
    text.Append("f|%d|i|%d|u|%s|a|%d|c|%d|", 92, static_cast<int>(m_kwi), SknStr(m_uid), a, c);
    text.CheckValues({m_uid});
    return SendRequest(92, text) ? 1 : 0;
}

int SkarnMessage::SendReadMySentMessage(int m) {
    m_currentId = m;
    return SendWithId(93, m);
}

int SkarnMessage::SendDelMySentMessage(int m) {
    return SendWithId(94, m);
}

// ---- replies

void SkarnMessage::ParseCounts(const char* payload, int counts[kTypeCount][3]) {
    // Cleared first, so an empty or null payload yields all zeros rather than the previous counts.
    memset(counts, 0, sizeof(int) * kTypeCount * 3);
    if (payload == nullptr || payload[0] == '\0') {
        return;
    }
    for (int row = 0; row < kTypeCount; ++row) {
        char field[32];
        char part[8];
        // The row comes from the token's position, not from its content. A first token "1^3^2^7"
        // fills counts[0] with 3, 2 and 7; field 0 is skipped, which is why k + 1 is read.
        getValue(payload, field, sizeof(field), row, '|');
        for (int k = 0; k < 3; ++k) {
            getValue(field, part, sizeof(part), k + 1, '^');
            counts[row][k] = SKN_API_ATOI(part);
        }
    }
}

void SkarnMessage::processMsgCount(const char* payload) {
    ParseCounts(payload, m_counts);
}

// Drops the held list before looking at the payload, so a reply without records leaves an empty
// list, not the old one. Callers loop up to the returned count, which equals m_count.
int SkarnMessage::StartList(const char* payload) {
    clearMessageList();
    int count = ListRecordCount(payload, kMaxHeaders, false);
    if (count <= 0) {
        return 0;
    }
    m_headers = new Header[static_cast<size_t>(count)];
    // Zero bytes make every text an empty string and every number 0 before the parser fills in its
    // own fields; in-box and sent lists each leave some fields unset.
    memset(m_headers, 0, sizeof(Header) * static_cast<size_t>(count));
    m_count = count;
    return count;
}

void SkarnMessage::ParseInboxHeader(const char* entry, SkarnMessageHeader& h, int titleSize) {
    char number[32];
    getValue(entry, number, sizeof(number), 0, '^');
    h.id = SKN_API_ATOI(number);
    getValue(entry, number, sizeof(number), 1, '^');
    h.type = SKN_API_ATOI(number);
    // The width is capped at the title array's size, so a caller asking for more cannot write past
    // it. The in-box list passes 128, which keeps 127 characters.
    getValue(entry, h.title, titleSize < SkarnMessageHeader::kTitleSize ? titleSize : SkarnMessageHeader::kTitleSize, 2,
             '^');
    getValue(entry, h.sender, SkarnMessageHeader::kTextSize, 3, '^');
    getValue(entry, h.senderNumber, SkarnMessageHeader::kTextSize, 4, '^');
    getValue(entry, h.created, SkarnMessageHeader::kTextSize, 5, '^');
    getValue(entry, number, sizeof(number), 6, '^');
    // Any nonzero number becomes 1, so the stored state is 0 or 1.
    h.read = SKN_API_ATOI(number) != 0 ? 1 : 0;
}

void SkarnMessage::processMsgHeaderList(const char* payload) {
    int count = StartList(payload);
    m_inbox = true;
    for (int i = 0; i < count; ++i) {
        char entry[256];
        // The records start at token 3 of the payload, so header i is token i + 3.
        getValue(payload, entry, sizeof(entry), i + 3, '|');
        ParseInboxHeader(entry, m_headers[i], kTextSize);
    }
}

void SkarnMessage::processMySentMsgHeaderList(const char* payload) {
    int count = StartList(payload);
    // From here the recipient accessors answer and the sender, type and read-state ones fall back,
    // even if the list is empty.
    m_inbox = false;
    for (int i = 0; i < count; ++i) {
        char entry[256];
        char number[32];
        Header& h = m_headers[i];
        getValue(payload, entry, sizeof(entry), i + 3, '|');
        getValue(entry, number, sizeof(number), 0, '^');
        h.id = SKN_API_ATOI(number);
        getValue(entry, h.title, kTextSize, 1, '^');
        getValue(entry, h.recipientNumbers, kTextSize, 2, '^');
        getValue(entry, h.recipientNames, kTextSize, 3, '^');
        getValue(entry, h.created, kTextSize, 4, '^');
    }
}

// The data is stored before ReportSuccess runs, so an observer may call the accessors from inside
// its callback. Replies to sending (77) and deleting (78, 94) change nothing held here; they are
// just reported.
bool SkarnMessage::OnUpdateSuccess(int functionId) {
    const char* payload = GetResponseRest();
    int length = GetResponseRestLength();
    switch (functionId) {
    case 74:
        processMsgCount(payload);
        break;
    case 75:
        processMsgHeaderList(payload);
        break;
    case 76:
    case 93: {
        // Received and sent bodies share m_body. The pointer from getMsgBody is valid until the
        // next reply to 76 or 93.
        char* copy = SKN_API_STRNEW(payload);
        delete[] m_body;
        m_body = copy;
        break;
    }
    case 91: {
        char field[16];
        getValue(payload, field, sizeof(field), 0, '|');
        m_sentCount = SKN_API_ATOI(field);
        break;
    }
    case 92:
        processMySentMsgHeaderList(payload);
        break;
    default:
        break;
    }
    ReportSuccess(functionId, payload, length);
    return true;
}

// ---- accessors

int SkarnMessage::CountOf(const int counts[kTypeCount][3], int type, int category) {
    if (category < 0 || category > 2) {
        return -1;
    }
    for (int row = 0; row < kTypeCount; ++row) {
        // Rows stand for powers of two: type 4 is row 2, since 1 << 2 is 4. A combined value such
        // as 3 matches no row and gives -1.
        if (type == (1 << row)) {
            return counts[row][category];
        }
    }
    return -1;
}

int SkarnMessage::PositionOf(const SkarnMessageHeader* headers, int count, int id) {
    // The null test sits in the loop condition, so a missing list simply finds nothing.
    for (int i = 0; headers != nullptr && i < count; ++i) {
        if (headers[i].id == id) {
            return i;
        }
    }
    return -1;
}

int SkarnMessage::getMsgCount(int type, int k) const {
    return CountOf(m_counts, type, k);
}

int SkarnMessage::getMsgID(int i) const {
    return Has(i) ? m_headers[i].id : -1;
}

const char* SkarnMessage::getMsgTitle(int i) const {
    return Has(i) ? m_headers[i].title : nullptr;
}

const char* SkarnMessage::getMsgSenderNumber(int i) const {
    return Has(i) && m_inbox ? m_headers[i].senderNumber : nullptr;
}

const char* SkarnMessage::getMsgSender(int i) const {
    return Has(i) && m_inbox ? m_headers[i].sender : nullptr;
}

const char* SkarnMessage::getMsgDesUserNumberList(int i) const {
    return Has(i) && !m_inbox ? m_headers[i].recipientNumbers : nullptr;
}

const char* SkarnMessage::getMsgDesUserNameList(int i) const {
    return Has(i) && !m_inbox ? m_headers[i].recipientNames : nullptr;
}

const char* SkarnMessage::getMsgCreatedTime(int i) const {
    return Has(i) ? m_headers[i].created : nullptr;
}

// 0 also stands for a bad index or a held sent list, so it does not prove that an unread message
// exists.
int SkarnMessage::getMsgReadState(int i) const {
    return Has(i) && m_inbox ? m_headers[i].read : 0;
}

int SkarnMessage::getMsgType(int i) const {
    return Has(i) && m_inbox ? m_headers[i].type : -1;
}

int SkarnMessage::getCurrentMsgPosition() const {
    return PositionOf(m_headers, m_count, m_currentId);
}

// The buffer is zeroed before getValue fills it. It comes from new[], so the caller must release
// it with delete[].
char* SkarnMessage::ListItem(const char* list, int j) {
    char* item = new char[kItemSize];
    memset(item, 0, kItemSize);
    getValue(list, item, kItemSize, j, ',');
    return item;
}

// Null means no such message or an in-box list.
char* SkarnMessage::getMsgDesUserName(int i, int j) const {
    const char* list = getMsgDesUserNameList(i);
    return list ? ListItem(list, j) : nullptr;
}

char* SkarnMessage::getMsgDesUserNumber(int i, int j) const {
    const char* list = getMsgDesUserNumberList(i);
    return list ? ListItem(list, j) : nullptr;
}
