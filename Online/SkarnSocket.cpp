/*
 * Drives one HTTP/1.x request and reply over the raw socket operations that a derived class
 * supplies. Start arms the exchange, then each Run call looks at m_state and does at most one
 * step: resolve and create the socket, connect, send a piece, receive a piece, or deliver.
 * Received text gathers in m_reply, first with the header and then as body alone, and the header
 * fields decide how the end of the body is recognised. The exchange ends in Deliver, which gives
 * the body to the observer, or in Fail or Cancel, which drop it.
 */
#include "Online/SkarnSocket.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Online/Porting.h"
#include "Online/SkarnSocketObserver.h"

namespace {
// Case-insensitive search of needle in haystack[0, limit); npos when absent.
size_t FindNoCase(const std::string& haystack, size_t limit, const char* needle) {
    size_t n = strlen(needle);
    // An empty needle counts as absent rather than matching at 0. The caller keeps limit within
    // the haystack, since the loop indexes up to limit - 1 unchecked.
    if (n == 0 || limit < n) {
        return std::string::npos;
    }
    for (size_t i = 0; i + n <= limit; ++i) {
        size_t k = 0;
        while (k < n) {
            char a = haystack[i + k];
            char b = needle[k];
            if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
            if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
            if (a != b) break;
            ++k;
        }
        if (k == n) {
            return i;
        }
    }
    return std::string::npos;
}

// The status code of the reply's first line, "HTTP/1.x NNN reason"; -1 when the line is
// not a status line.
int StatusCode(const std::string& reply) {
    // Fixed positions are read: in "HTTP/1.1 200 OK" the minor version is at 7, a space at 8, the
    // code at 9 to 11 and a separator at 12. That is why at least 13 characters are needed before
    // any of them is looked at.
    if (reply.compare(0, 7, "HTTP/1.") != 0 || reply.size() < 13 || reply[7] < '0' || reply[7] > '9' ||
        reply[8] != ' ') {
        return -1;
    }
    int code = 0;
    for (size_t i = 9; i < 12; ++i) {
        if (reply[i] < '0' || reply[i] > '9') {
            return -1;
        }
        code = code * 10 + (reply[i] - '0');
    }
    return (reply[12] == ' ' || reply[12] == '\r') ? code : -1;
}

// Position of the blank line that closes the header block, or npos while it has not fully arrived.
// The block's last line ends at this position, and the body starts 4 characters further on.
size_t HeaderEnd(const std::string& reply) {
    size_t end = reply.find("\r\n\r\n");
    return (end == std::string::npos || end < 1) ? std::string::npos : end;
}

// Value of header field `name` (without colon), searched as a whole line of the header
// block; the line may be the block's last. False when no line carries the field.
bool HeaderValue(const std::string& reply, const char* name, std::string& value) {
    size_t end = HeaderEnd(reply);
    if (end == std::string::npos) {
        return false;
    }
    // The leading line break ties the match to the start of a line, so "X-Content-Length:" does
    // not pass for "Content-Length:". The status line has no break before it and is never matched.
    std::string key = std::string("\r\n") + name + ":";
    // The block plus its closing "\r\n", so the last line ends like every other.
    size_t pos = FindNoCase(reply, end + 2, key.c_str());
    if (pos == std::string::npos) {
        return false;
    }
    size_t from = pos + key.size();
    size_t to = reply.find("\r\n", from);
    // The value is everything after the colon, leading blanks included; callers skip or tolerate
    // them.
    value = reply.substr(from, to - from);
    return true;
}
}

// The observer is only borrowed and must outlive the exchanges. The host name is held as an array
// of this object's own, which the destructor frees with delete[].
SkarnSocket::SkarnSocket(const char* hostName, int port, SkarnSocketObserver* observer)
    : m_state(SKSOCKET_STATE_IDLE),
      m_socket(-1),
      m_hasHost(false),
      m_hostAddr(),
      m_port(port),
      m_hostName(SKN_API_STRNEW(hostName)),
      m_observer(observer),
      m_recvBuffer(),
      m_socketType(0),
      m_acceptIP(nullptr),
      m_acceptPort(0),
      m_headerPending(false),
      m_lengthKnown(false),
      m_chunked(false),
      m_contentLength(-1),
      m_sentCount(0),
      m_connectTime(0),
      m_sendTime(0),
      m_connectState(SKCONNECT_IDLE),
      m_resolveStarted(false),
      m_resolveStart(0) {}

// The socket is not closed here: CloseSocket is pure virtual in this class, and the derived part
// is already gone when this body runs.
SkarnSocket::~SkarnSocket() {
    delete[] m_acceptIP;
    delete[] m_hostName;
}

// The old text is freed before the new one is copied, so address must not be the pointer that
// GetAcceptIP returned.
void SkarnSocket::SetAcceptIP(const char* address) {
    delete[] m_acceptIP;
    m_acceptIP = SKN_API_STRNEW(address);
}

void SkarnSocket::Start() {
    memset(m_recvBuffer, 0, sizeof(m_recvBuffer));
    m_hasHost = false;
    m_socket = -1;
    m_resolveStarted = false;
    m_reply.clear();
    // No connect result of an earlier exchange carries over into this one.
    m_connectState.store(SKCONNECT_IDLE);
    // The state is stored last, so a Run that sees START_CONNECT finds the other fields already
    // reset.
    m_state.store(SKSOCKET_STATE_START_CONNECT);
}

bool SkarnSocket::IsInProgress() {
    int state = m_state.load();
    // Relies on the enum order: the values from START_CONNECT (1) to CLOSE_CONNECTION (5) are the
    // running steps, and idle and the end states lie outside.
    return state >= SKSOCKET_STATE_START_CONNECT && state <= SKSOCKET_STATE_CLOSE_CONNECTION;
}

bool SkarnSocket::IsErrorOccurred() {
    return m_state.load() == SKSOCKET_STATE_ERROR;
}

void SkarnSocket::Cancel() {
    int state = m_state.load();
    // An exchange that is idle, done or failed keeps its state, so a late Cancel does not hide the
    // result. Repeating Cancel on a cancelled one just cleans up again.
    if ((state >= SKSOCKET_STATE_START_CONNECT && state <= SKSOCKET_STATE_CLOSE_CONNECTION) ||
        state == SKSOCKET_STATE_CANCELLED) {
        m_state.store(SKSOCKET_STATE_CANCELLED);
        CloseSocket();
        m_connectState.store(SKCONNECT_IDLE);
        m_reply.clear();
    }
}

void SkarnSocket::Fail(bool tellObserver) {
    // The error is read before CloseSocket, which could replace it with one of its own.
    SKN_DEBUG_OUT("SkSocket::Run() err = %d \n", GetLastError());
    CloseSocket();
    m_connectState.store(SKCONNECT_IDLE);
    m_reply.clear();
    m_state.store(SKSOCKET_STATE_ERROR);
    // ReceiveStep passes true, so the observer's count of body bytes goes back to 0. Failures
    // before the reply pass false and show only through IsErrorOccurred.
    if (tellObserver && m_observer != nullptr) {
        m_observer->SetResponseLen(0);
    }
}

void SkarnSocket::Deliver() {
    SKN_DEBUG_OUT("SkSocket::Run(): Close connection \n");
    CloseSocket();
    if (m_observer != nullptr) {
        // The pointer is good only during this call, as m_reply is cleared right after. The
        // observer must not call Start from here, because the DONE stored below would overwrite
        // the new state.
        m_observer->SetResponseData(m_reply.data(), static_cast<int>(m_reply.size()));
    }
    m_reply.clear();
    m_state.store(SKSOCKET_STATE_DONE);
}

void SkarnSocket::Run() {
    int state = m_state.load();
    switch (state) {
    case SKSOCKET_STATE_IDLE:
    case SKSOCKET_STATE_ERROR:
    case SKSOCKET_STATE_CANCELLED:
        SKN_DEBUG_OUT("SkarnSocket::Run(): m_state is %d, quit Run()!!\n", state);
        return;
    case SKSOCKET_STATE_DONE:
        return;
    case SKSOCKET_STATE_START_CONNECT: {
        // The resolved address is kept, so a repeat of this step after a failed CreateSocket does
        // not resolve again.
        if (!m_hasHost) {
            const SkarnHostEntry* entry = GetHostByName(m_hostName);
            if (entry == nullptr) {
                uint32_t now = SKN_API_GET_TIME();
                // The window runs from the first failed lookup, not from Start. A separate flag
                // marks it as open because 0 is a possible clock value.
                if (!m_resolveStarted) {
                    m_resolveStarted = true;
                    m_resolveStart = now;
                }
                // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFF00 to
                // 0x00000100 gives 512 ms.
                if (now - m_resolveStart < kResolveWindowMs) {
                    return;
                }
                Fail(false);
                return;
            }
            m_hostAddr = *entry;
            m_hasHost = true;
        }
        if (CreateSocket()) {
            m_state.store(SKSOCKET_STATE_CONNECTING);
        } else {
            SKN_DEBUG_OUT("SkSocket::Run() err = %d \n", GetLastError());
        }
        return;
    }
    case SKSOCKET_STATE_CONNECTING:
        if (Connect()) {
            SKN_DEBUG_OUT("SkSocket::Run(): Connected \n");
            m_sentCount = 0;
            m_connectTime = SKN_API_GET_TIME();
            m_connectState.store(SKCONNECT_IDLE);
            m_state.store(SKSOCKET_STATE_SEND_REQUEST);
        } else if (m_connectState.load() == SKCONNECT_CONNECTING || m_connectState.load() == SKCONNECT_CONNECTED) {
            // The worker may already have connected while Connect was returning: the
            // next call takes the result.
            SKN_DEBUG_OUT("SkSocket::Run(): Connecting... \n");
        } else if (m_state.load() == SKSOCKET_STATE_CONNECTING) {
            // Reached only while the state is still CONNECTING; if Cancel changed it during
            // Connect, the exchange stays cancelled instead of becoming an error.
            Fail(false);
        }
        return;
    case SKSOCKET_STATE_SEND_REQUEST: {
        if (!Select(SKSOCKET_SELECT_WRITE)) {
            return;
        }
        // The request is fetched anew on every step and m_sentCount indexes into it, so the
        // observer must keep it unchanged until it is all sent. A request that shrank below the
        // count already sent fails the exchange.
        const char* data = m_observer ? m_observer->GetRequestData() : nullptr;
        int length = m_observer ? m_observer->GetRequestLength() : 0;
        if (data == nullptr || length <= 0 || m_sentCount < 0 || m_sentCount > length) {
            Fail(false);
            return;
        }
        // A 5000-byte request goes out as 2048, 2048 and 904 bytes over three steps if Send takes
        // each piece whole. After a shorter send, the next step continues from the bytes really
        // taken.
        int piece = length - m_sentCount;
        if (piece > kPieceSize) {
            piece = kPieceSize;
        }
        int sent = Send(data + m_sentCount, piece);
        if (sent < 0) {
            Fail(false);
            return;
        }
        m_sentCount += sent;
        if (m_sentCount == length) {
            SKN_DEBUG_OUT("SkSocket::Run(): Send successful. \n");
            // What is known of the reply is reset before WAIT_RESPONSE is entered, since the
            // object is reused and an earlier length or chunked flag would misjudge the new body.
            m_reply.clear();
            m_headerPending = true;
            m_lengthKnown = false;
            m_chunked = false;
            m_contentLength = -1;
            uint32_t now = SKN_API_GET_TIME();
            SKN_DEBUG_OUT("SkSocket::Run(): The amount of sent is: %d\n", m_sentCount);
            SKN_DEBUG_OUT("SkSocket::Run(): The time of sent is: %d\n", static_cast<int>(now - m_connectTime));
            m_sendTime = now;
            m_state.store(SKSOCKET_STATE_WAIT_RESPONSE);
        }
        return;
    }
    case SKSOCKET_STATE_WAIT_RESPONSE:
        ReceiveStep();
        return;
    case SKSOCKET_STATE_CLOSE_CONNECTION:
        Deliver();
        return;
    default:
        return;
    }
}

void SkarnSocket::ReceiveStep() {
    if (!Select(SKSOCKET_SELECT_READ)) {
        return;
    }
    SKN_DEBUG_OUT("SkSocket::Run(): Have someting to receive. \n");
    memset(m_recvBuffer, 0, sizeof(m_recvBuffer));
    int received = Recv(m_recvBuffer, sizeof(m_recvBuffer));
    if (received < 0) {
        Fail(true);
        return;
    }
    if (received == 0) {
        // The peer closed the connection: that ends a reply without a usable length; a
        // reply whose announced or chunked body is incomplete is a failure.
        if (m_headerPending) {
            // A close before the header is complete leaves nothing to deliver, not even a partial
            // text.
            Fail(true);
            return;
        }
        if (m_lengthKnown) {
            if (static_cast<int>(m_reply.size()) < m_contentLength) {
                Fail(true);
                return;
            }
        } else if (m_chunked && !ParseChunkedContent()) {
            Fail(true);
            return;
        }
        Deliver();
        return;
    }
    // Tested before appending, so m_reply never exceeds kMaxReplyLength and its size fits the int
    // casts below. The count covers all text held, including the header or chunk size lines.
    if (m_reply.size() + static_cast<size_t>(received) > static_cast<size_t>(kMaxReplyLength)) {
        Fail(true);
        return;
    }
    m_reply.append(m_recvBuffer, static_cast<size_t>(received));
    if (m_headerPending) {
        // The header may arrive over several receives; until its blank line is there, the text is
        // just kept and the observer hears nothing.
        if (HeaderEnd(m_reply) == std::string::npos) {
            return;
        }
        // Only a success carries a reply: an error page (or a proxy's) is never parsed as one.
        int status = StatusCode(m_reply);
        if (status < 200 || status > 299) {
            std::string line = m_reply.substr(0, std::min<size_t>(m_reply.find("\r\n"), 80));
            for (char& c : line) {
                if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) c = '?';
            }
            SKN_DEBUG_OUT("SkSocket::Run(): HTTP failure: %s\n", line.c_str());
            Fail(true);
            return;
        }
        std::string coding;
        // This search also hits the name inside another field's name or value, so it is only a
        // first filter. CalculateTotalLength and HeaderValue then demand a real header line;
        // without one, the reply is treated as having no length.
        if (ParseHttpHeader("Content-Length") >= 0) {
            m_contentLength = CalculateTotalLength();
            m_lengthKnown = m_contentLength >= 0;
            if (!m_lengthKnown && HeaderValue(m_reply, "Content-Length", coding)) {
                Fail(true);   // a length we cannot use: malformed or beyond kMaxReplyLength
                return;
            }
        }
        m_chunked = !m_lengthKnown && HeaderValue(m_reply, "Transfer-Encoding", coding) &&
                    FindNoCase(coding, coding.size(), "chunked") != std::string::npos;
        // Must come after the field lookups, which need the header text. From here on m_reply
        // holds body bytes only, so its size can be compared with m_contentLength.
        RemoveHttpHeader();
        m_headerPending = false;
    }
    if (m_lengthKnown && static_cast<int>(m_reply.size()) > m_contentLength) {
        m_reply.resize(static_cast<size_t>(m_contentLength));  // bytes past the body are not ours
    }
    if (m_observer != nullptr) {
        // For a chunked reply this counts the raw text with its size lines, so it can be larger
        // than the length delivered at the end.
        m_observer->SetResponseLen(static_cast<int>(m_reply.size()));
    }
    bool complete = false;
    if (m_lengthKnown) {
        // A Content-Length of 0 completes in the same step that finishes the header. A reply with
        // neither a length nor chunks stays incomplete until the peer closes.
        complete = static_cast<int>(m_reply.size()) == m_contentLength;
    } else if (m_chunked) {
        std::string body;
        // Each receive decodes again from the start of the body, so m_reply must stay raw until
        // the result is 1; only then does the decoded text replace it.
        int result = DecodeChunked(m_reply, body);
        if (result < 0) {
            Fail(true);
            return;
        }
        if (result > 0) {
            m_reply.swap(body);
            complete = true;
        }
    }
    if (complete) {
        m_state.store(SKSOCKET_STATE_CLOSE_CONNECTION);
        SKN_DEBUG_OUT("SkSocket::Run(): The amount of recv is: %d\n", static_cast<int>(m_reply.size()));
        SKN_DEBUG_OUT("SkSocket::Run(): The time of recv is: %d\n", static_cast<int>(SKN_API_GET_TIME() - m_sendTime));
    }
}

int SkarnSocket::ParseHttpHeader(const char* name) {
    size_t end = HeaderEnd(m_reply);
    if (end == std::string::npos || name == nullptr) {
        return -1;
    }
    size_t pos = FindNoCase(m_reply, end, name);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int SkarnSocket::CalculateTotalLength() {
    std::string value;
    if (!HeaderValue(m_reply, "Content-Length", value)) {
        return -1;
    }
    size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) {
        ++i;
    }
    if (i == value.size() || value[i] < '0' || value[i] > '9') {
        return -1;
    }
    // The limit is tested after each digit, so a long run of digits cannot overflow: "9999999" is
    // refused at its seventh digit, being above 8388608. Reading stops at the first character that
    // is not a digit.
    long long length = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        length = length * 10 + (value[i] - '0');
        if (length > kMaxReplyLength) {
            return -1;
        }
    }
    return static_cast<int>(length);
}

void SkarnSocket::RemoveHttpHeader() {
    size_t end = HeaderEnd(m_reply);
    if (end != std::string::npos) {
        m_reply.erase(0, end + 4);
    }
}

// Worked example: in "5\r\nhello\r\n0\r\n\r\n" the first size line ends at 1, so the data starts
// at 3 and pos moves to 8, then past its line break to 10. The size line "0" there ends the body
// with result 1 and "hello" in out. On 0 or -1, out may hold the chunks decoded so far.
int SkarnSocket::DecodeChunked(const std::string& in, std::string& out) {
    out.clear();
    size_t pos = 0;
    for (;;) {
        size_t lineEnd = in.find("\r\n", pos);
        if (lineEnd == std::string::npos) {
            return 0;
        }
        if (lineEnd == 0) {
            return -1;
        }
        std::string line = in.substr(pos, lineEnd - pos);
        // Cuts off a chunk extension or padding after the size, so "1a;x=y" is read as 1a, which
        // is 26. The search starts at 1, so a line that begins with a blank or semicolon is left
        // whole and rejected below.
        size_t cut = line.find_first_of(" ;", 1);
        if (cut != std::string::npos) {
            line.resize(cut);
        }
        long long size = 0;
        size_t digits = 0;
        for (char c : line) {
            int v;
            if (c >= '0' && c <= '9') v = c - '0';
            else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
            else return -1;
            size = size * 16 + v;
            if (size > kMaxReplyLength) {
                return -1;
            }
            ++digits;
        }
        if (digits == 0) {
            return -1;
        }
        pos = lineEnd + 2;
        // The zero chunk ends the body as soon as its own line is complete; anything after it is
        // neither awaited nor checked.
        if (size == 0) {
            return 1;
        }
        // Waits for the data together with its closing line break, so the append and the compare
        // below stay within the input.
        if (in.size() - pos < static_cast<size_t>(size) + 2) {
            return 0;
        }
        out.append(in, pos, static_cast<size_t>(size));
        pos += static_cast<size_t>(size);
        if (in.compare(pos, 2, "\r\n") != 0) {
            return -1;
        }
        pos += 2;
    }
}

bool SkarnSocket::ParseChunkedContent() {
    std::string body;
    int result = DecodeChunked(m_reply, body);
    // The swap happens whatever the result, so on false m_reply is left with a partial body and
    // the caller has to discard it.
    m_reply.swap(body);
    return result > 0;
}
