/*
 * Sends one '|'-separated request at a time through SkarnHttp and brings its outcome to the
 * observer. SendRequest passes a valid text on to Send, which has BeginSend encode it and mark it
 * as running; Update then polls until the exchange ends or times out, and OnUpdateParse reads the
 * head of the reply and calls OnUpdateSuccess or OnUpdateFailure. m_enable, m_pendingId,
 * m_sendTime and the reply cursor describe the current request, and Cancel resets them together.
 * LoadConfig must run before CreateHttp, and Update must be called regularly to move a request on.
 */
#include "Online/SkarnWebComponent.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "Online/Porting.h"
#include "Online/SkarnHttp.h"
#include "Online/SkarnObserver.h"
#include "Online/SkarnSereverConfig.h"

// ---- request text

SkarnRequestText::SkarnRequestText() : m_text(), m_length(0), m_valid(true) {}

void SkarnRequestText::Append(const char* format, ...) {
    if (!m_valid) {
        return;
    }
    va_list args;
    va_start(args, format);
    int n = vsnprintf(m_text + m_length, static_cast<size_t>(kSize - m_length), format, args);
    va_end(args);
    // vsnprintf returns the length the piece needs, without its terminator. At m_length 4090 six
    // bytes are left: 5 characters fit, 6 do not. The terminator put back at m_length removes the
    // cut piece, and the text stays invalid for good.
    if (n < 0 || n >= kSize - m_length) {
        m_valid = false;
        m_text[m_length] = '\0';
        return;
    }
    m_length += n;
}

// Looks at the raw values, because the built text is full of separators. It may run after Append,
// since SendRequest tests validity later.
void SkarnRequestText::CheckValues(std::initializer_list<const char*> values) {
    for (const char* value : values) {
        if (value != nullptr && strchr(value, '|') != nullptr) {
            m_valid = false;
        }
    }
}

// ---- component

SkarnWebComponent::SkarnWebComponent()
    : m_serviceHost(nullptr),
      m_servicePath(nullptr),
      m_scriptVersion(nullptr),
      m_gameVersion(nullptr),
      m_serviceURL(nullptr),
      m_http(nullptr),
      m_cursor(nullptr),
      m_replyEnd(nullptr),
      m_replyLength(0),
      m_enable(false),
      m_sendTime(0),
      m_pendingId(-1) {}

SkarnWebComponent::~SkarnWebComponent() {
    delete m_http;
    delete[] m_serviceHost;
    delete[] m_servicePath;
    delete[] m_scriptVersion;
    delete[] m_gameVersion;
    delete[] m_serviceURL;
}

// The old texts are freed before url is copied, so url must not be the pointer from GetServiceURL.
// Without a usable host part m_serviceHost and m_servicePath stay null.
void SkarnWebComponent::SetServiceURL(const char* url) {
    delete[] m_serviceURL;
    delete[] m_serviceHost;
    delete[] m_servicePath;
    m_serviceURL = SKN_API_STRNEW(url);
    m_serviceHost = nullptr;
    m_servicePath = nullptr;
    char host[SkarnHttp::kUrlPartSize];
    if (url != nullptr && SkarnHttp::GetHostPart(url, host, sizeof(host))) {
        m_serviceHost = SKN_API_STRNEW(host);
        // Split at '/', field 2 is the host, after the scheme and an empty field. Adding the
        // host's length lands on what follows it, such as /a/b; without a '/' there the path is a
        // single slash.
        const char* rest = SKN_API_STRCHRFIND(url, '/', 2) + strlen(host);   // GetHostPart found field 2
        m_servicePath = SKN_API_STRNEW(*rest == '/' ? rest : "/");
    }
}

bool SkarnWebComponent::LoadConfig() {
    SetServiceURL(SkarnSereverConfig::GetSkarnetURL());
    delete[] m_gameVersion;
    m_gameVersion = SKN_API_STRNEW(SkarnSereverConfig::GetGameVersion());
    delete[] m_scriptVersion;
    m_scriptVersion = SKN_API_STRNEW(SkarnSereverConfig::GetPhpVer());
    m_kwi = SkarnSereverConfig::GetKwig();
    return true;
}

void SkarnWebComponent::CreateHttp() {
    delete m_http;
    m_http = new SkarnHttp(m_serviceHost, m_scriptVersion, m_servicePath);
}

void SkarnWebComponent::ReportFailure(int functionId, int code) {
    if (m_observer != nullptr) {
        m_observer->OnRequestFailure(functionId, code);
    }
}

void SkarnWebComponent::ReportSuccess(int functionId, const char* text, int length) {
    if (m_observer != nullptr) {
        m_observer->OnRequestSuccess(functionId, text, length);
    }
}

void SkarnWebComponent::MaskSecrets(const char* request, char* out, int outSize) {
    if (out == nullptr || outSize <= 0) {
        return;
    }
    std::string masked;
    std::string previous;
    const char* p = request ? request : "";
    for (;;) {
        const char* bar = strchr(p, '|');
        std::string field = bar ? std::string(p, static_cast<size_t>(bar - p)) : std::string(p);
        // A field is hidden because of the field before it: p|abc|n|x becomes p|***|n|x. previous
        // keeps the unmasked text, and names are not told from values, so the number in p|5 of a
        // trophy list request is hidden too.
        bool secret = previous == "p" || previous == "np" || previous == "vp";
        masked += secret ? std::string("***") : field;
        previous = field;
        if (bar == nullptr) {
            break;
        }
        masked += '|';
        p = bar + 1;
    }
    snprintf(out, static_cast<size_t>(outSize), "%s", masked.c_str());
}

void SkarnWebComponent::LogSent(const char* request) {
    if (!SKN_DEBUG_DATA_LOGS_ENABLED()) {
        return;
    }
    char masked[SkarnRequestText::kSize + 64];
    MaskSecrets(request, masked, sizeof(masked));
    SKN_API_STRCAT(masked, "\n");
    SKN_DEBUG_SAVE_SENDDATA_LOG(masked, SKN_API_STRLEN(masked));
}

char* SkarnWebComponent::EncodeRequest(const char* request) {
    return SSEncDec_String2Blob(request);
}

// Shared first steps of a send: cancel a running request, encode, note the request.
bool SkarnWebComponent::BeginSend(const char* request, char** parameter, int extra) {
    if (m_enable) {
        Cancel();
    }
    // Field 1 is the request's number: f|59|i|3 gives 59. It is stored before encoding, so that
    // Send can report the right number when EncodeRequest fails.
    char idField[kFieldSize];
    SKN_API_PARSE_DATA(request, idField, sizeof(idField), 1, '|');
    m_pendingId = SKN_API_ATOI(idField);
    char* blob = EncodeRequest(request);
    if (blob == nullptr) {
        return false;
    }
    // extra covers b= and the terminator, 3 bytes, and for a POST what is added later. Of its 32
    // bytes another 3 go to &v=, which leaves 26 for the script version.
    size_t size = strlen(blob) + static_cast<size_t>(extra);
    *parameter = new char[size];
    snprintf(*parameter, size, "b=%s", blob);
    delete[] blob;
    m_sendTime = SKN_API_GET_TIME();
    m_enable = true;
    LogSent(request);
    return true;
}

bool SkarnWebComponent::SendByGet(const char* request) {
    return Send(request, false);
}

bool SkarnWebComponent::SendByPost(const char* request) {
    return Send(request, true);
}

// GET puts "b=" and the blob into the url; POST sends them as the form body, whose buffer
// also takes "&v=" and the script version.
bool SkarnWebComponent::Send(const char* request, bool post) {
    // These two cases return false without a report; a failure after this point is reported as
    // -100.
    if (request == nullptr || m_http == nullptr) {
        return false;
    }
    char* parameter = nullptr;
    bool sent = BeginSend(request, &parameter, post ? 32 : 3);
    if (sent) {
        if (post) {
            SKN_DEBUG_OUT("SendByPost buffer length %d\n", SKN_API_STRLEN(parameter));
            sent = m_http->sendByPost(m_serviceURL, parameter);
        } else {
            // The parameter is the request in a reversible encoding: it stays out of debug output.
            SKN_DEBUG_OUT("SendByGet fid %d (%d bytes)\n", m_pendingId, SKN_API_STRLEN(parameter));
            sent = m_http->sendByGet(m_serviceURL, parameter);
        }
        delete[] parameter;
    }
    if (!sent) {
        // Cancel sets m_pendingId to -1, so the number is saved first for the report.
        int id = m_pendingId;
        Cancel();
        ReportFailure(id, -100);
    }
    return sent;
}

bool SkarnWebComponent::SendRequest(int functionId, SkarnRequestText const& text, bool post) {
    // A refused text never reaches BeginSend, so a request already running goes on undisturbed.
    if (!text.IsValid()) {
        SKN_DEBUG_OUT("[SkarnWebComponent] request %d refused: too long or a value holds '|'\n", functionId);
        ReportFailure(functionId, -100);
        return false;
    }
    return post ? SendByPost(text.Text()) : SendByGet(text.Text());
}

// Reports nothing itself; callers that owe the observer a report make it afterwards. The cursor is
// cleared because it points into the response of m_http.
void SkarnWebComponent::Cancel() {
    m_enable = false;
    SKN_DEBUG_OUT("SkarnWebComponent::Cancel(): m_enable is changed to false!!\n");
    m_cursor = nullptr;
    m_replyEnd = nullptr;
    m_replyLength = 0;
    if (m_http != nullptr) {
        m_http->Cancel();
    }
    m_sendTime = 0;
    m_pendingId = -1;
}

void SkarnWebComponent::HandleExchangeError(int) {
    // Cancelling comes before the callback, so a request that the observer starts from inside it
    // is not cancelled here.
    Cancel();
    if (m_observer != nullptr) {
        m_observer->OnNetworkError();
    }
}

void SkarnWebComponent::HandleTimeout(int functionId) {
    Cancel();
    if (m_observer != nullptr) {
        m_observer->OnRequestTimeout(functionId);
    }
}

void SkarnWebComponent::Update() {
    if (!m_enable || m_http == nullptr) {
        return;
    }
    m_http->UpdateRequest();
    if (!m_http->IsInProgress()) {
        // Cleared before the reply is handled: an observer may send a new request from its
        // callback, and that send sets m_enable again. The return below keeps the timeout check
        // away from the new request.
        m_enable = false;
        SKN_DEBUG_OUT("SkarnWebComponent::Update(): m_enable is changed to false!!\n");
        if (m_http->IsErrorOccurred()) {
            HandleExchangeError(m_pendingId);
        } else {
            OnUpdateParse();
        }
        return;
    }
    // The unsigned difference stays right when the clock wraps: from 4294967000 to 704 is 1000 ms.
    // At exactly 18000 ms the request still waits.
    uint32_t elapsed = SKN_API_GET_TIME() - m_sendTime;
    if (elapsed > kRequestTimeoutMs) {
        HandleTimeout(m_pendingId);
    }
}

// ---- reply reading

void SkarnWebComponent::StartResponseParser(const char* reply, int length) {
    m_cursor = reply;
    m_replyLength = reply ? (length < 0 ? 0 : length) : 0;
    m_replyEnd = reply ? reply + m_replyLength : nullptr;
}

// A result of 0 means an empty field or the end of the reply: a||b gives the lengths 1, 0, 1 and
// then 0. Returning the whole field's length lets callers notice a cut copy.
int SkarnWebComponent::GetNextResponseToken(char* out, int outSize) {
    if (out != nullptr && outSize > 0) {
        out[0] = '\0';
    }
    if (m_cursor == nullptr || m_cursor >= m_replyEnd) {
        return 0;
    }
    const char* start = m_cursor;
    const char* p = start;
    while (p < m_replyEnd && *p != '|') {
        ++p;
    }
    int length = static_cast<int>(p - start);
    if (out != nullptr && outSize > 0) {
        int copied = length < outSize - 1 ? length : outSize - 1;
        memcpy(out, start, static_cast<size_t>(copied));
        out[copied] = '\0';
    }
    m_cursor = p < m_replyEnd ? p + 1 : p;
    return length;
}

int SkarnWebComponent::GetNextResponseIntToken() {
    char field[kFieldSize];
    GetNextResponseToken(field, sizeof(field));
    return SKN_API_ATOI(field);
}

bool SkarnWebComponent::IsNextResponseIntToken(int value) {
    return GetNextResponseIntToken() == value;
}

bool SkarnWebComponent::IsNextResponseStringToken(const char* text) {
    char field[kFieldSize];
    int length = GetNextResponseToken(field, sizeof(field));
    // A field longer than the reader is never equal to a text that fits it.
    return text != nullptr && length < kFieldSize && strcmp(field, text) == 0;
}

const char* SkarnWebComponent::GetResponseRest() const {
    return m_cursor ? m_cursor : "";
}

int SkarnWebComponent::GetResponseRestLength() const {
    return m_cursor ? static_cast<int>(m_replyEnd - m_cursor) : 0;
}

int SkarnWebComponent::ListRecordCount(const char* payload, int most, bool toRecords) {
    if (payload == nullptr || payload[0] == '\0') {
        return 0;
    }
    char field[32];
    getValue(payload, field, sizeof(field), 1, '|');
    int count = SKN_API_ATOI(field);
    int fields = 1;
    for (const char* p = payload; *p != '\0'; ++p) {
        if (*p == '|') ++fields;
    }
    // Key, count and key are taken off: key|5|key|a|b| has six fields, so present is 3 and the
    // closing '|' brings it to 2. The count is then 2 with toRecords and 5 without, before most is
    // applied.
    int present = fields - 3;
    if (present > 0 && payload[strlen(payload) - 1] == '|') {
        --present;   // a closing '|' ends the last record
    }
    if (toRecords && count > present) count = present;
    if (count > most) count = most;
    return count < 0 ? 0 : count;
}

// Adding 500 puts both kinds into one number range: f 12 is 12 and g 12 is 512. They stay apart as
// long as f numbers are below 500.
int SkarnWebComponent::GetFunctionID(char kind, int number) {
    if (kind == 'f') return number;
    if (kind == 'g') return number + 500;
    return -1;
}

bool SkarnWebComponent::OnUpdateParse() {
    const char* reply = m_http ? m_http->GetResponse() : nullptr;
    int length = m_http ? m_http->GetResponseLen() : 0;
    StartResponseParser(reply, length);
    if (reply == nullptr || length <= 0) {
        if (m_observer != nullptr) m_observer->OnNetworkError();
        return false;
    }
    if (SKN_DEBUG_DATA_LOGS_ENABLED()) {
        // Decided by the pending number, because the reply's own number is not read yet; Update
        // leaves m_pendingId set while the reply is parsed.
        if (ReplyHoldsSecret(m_pendingId)) {
            static const char kHidden[] = "[reply with secret fields not logged]\n";
            SKN_DEBUG_SAVE_RECVDATA_LOG(kHidden, static_cast<int>(sizeof(kHidden) - 1));
        } else {
            SKN_DEBUG_SAVE_RECVDATA_LOG(reply, length);
            SKN_DEBUG_SAVE_RECVDATA_LOG("\n", 1);
        }
    }
    char kindField[kKindFieldSize];
    int kindLength = GetNextResponseToken(kindField, sizeof(kindField));
    char kind = 0;
    if (kindLength == 1 && kindField[0] == 'f') kind = 'f';
    if (kindLength == 1 && kindField[0] == 'g') kind = 'g';
    if (kind == 0) {
        if (m_observer != nullptr) m_observer->OnNetworkError();
        return true;
    }
    // The id comes from the reply, not from m_pendingId: f|61|r|s|data gives id 61 and status s,
    // and leaves the cursor on data for OnUpdateSuccess.
    int id = GetFunctionID(kind, GetNextResponseIntToken());
    if (!IsNextResponseStringToken("r")) {
        if (m_observer != nullptr) m_observer->OnNetworkError();
        return true;
    }
    char status[kFieldSize];
    int statusLength = GetNextResponseToken(status, sizeof(status));
    if (statusLength == 1 && status[0] == 's') {
        return OnUpdateSuccess(id);
    }
    if (statusLength == 1 && status[0] == 'e') {
        return OnUpdateFailure(id);
    }
    return true;   // any other status ends the request without a report
}

bool SkarnWebComponent::OnUpdateSuccess(int functionId) {
    ReportSuccess(functionId, GetResponseRest(), GetResponseRestLength());
    return true;
}

bool SkarnWebComponent::OnUpdateFailure(int functionId) {
    // The code is the field after the status: f|61|r|e|7 reports failure 61 with code 7.
    ReportFailure(functionId, GetNextResponseIntToken());
    return true;
}
