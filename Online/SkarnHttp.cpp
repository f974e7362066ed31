/*
 * Builds the text of HTTP/1.1 GET, form POST, multipart upload and ranged download requests and
 * runs them through a socket that has this object as its observer. A send method checks its
 * arguments, formats the request in local storage, moves it into the fixed text or a heap block,
 * and ends in StartExchange, which selects the buffer and starts the socket. The socket side reads
 * the request and delivers the reply through the observer methods, while the owner calls
 * UpdateRequest to run it. A refused send returns false before it has touched the previous request
 * or reply.
 */
#include "Online/SkarnHttp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Online/CPalmSocket.h"
#include "Online/Porting.h"

namespace {
const int kDefaultPort = 80;

// "name:port" → name and port; a port that is not a number 1..65535 leaves the default.
void SplitHostPort(const char* host, std::string& name, int& port) {
    name = host ? host : "";
    port = kDefaultPort;
    // The last colon splits the text, so "web:8080" gives "web" and 8080. The name is cut at the
    // colon even when the port is then rejected: "web:99999" gives "web" and 80.
    size_t colon = name.rfind(':');
    if (colon == std::string::npos) {
        return;
    }
    std::string digits = name.substr(colon + 1);
    name.resize(colon);
    // At most five digits reach atoi, so the value cannot overflow an int before the range check.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) {
        return;
    }
    int value = atoi(digits.c_str());
    if (value >= 1 && value <= 65535) {
        port = value;
    }
}

// snprintf returns the length it wanted to write, without the terminator, so a result equal to
// size already means a cut text.
bool Fits(int written, int size) {
    return written >= 0 && written < size;
}
}

SkarnHttp::SkarnHttp(const char* host, const char* scriptVersion, const char* path)
    : m_socket(nullptr),
      m_requestText(),
      m_requestBlock(nullptr),
      m_requestBlockLen(0),
      m_requestInBlock(false),
      m_response(nullptr),
      m_responseLen(0),
      m_host(SKN_API_STRNEW(host)),
      m_scriptVersion(SKN_API_STRNEW(scriptVersion)),
      m_path(SKN_API_STRNEW(path)) {
    std::string name;
    int port = kDefaultPort;
    SplitHostPort(host, name, port);
    // The socket gets the name without its port, while m_host keeps the text as it was passed in.
    m_socket = SkarnSocketFactory::GetSocket(host ? name.c_str() : nullptr, port, this);
}

SkarnHttp::~SkarnHttp() {
    // Cancel uses m_socket and frees the request block and the reply, so it has to run before the
    // socket is deleted.
    Cancel();
    delete[] m_host;
    delete[] m_scriptVersion;
    delete[] m_path;
    delete m_socket;
}

const char* SkarnHttp::GetRequestData() {
    return m_requestInBlock ? m_requestBlock : m_requestText;
}

int SkarnHttp::GetRequestLength() {
    // A block's length is stored because an upload may hold zero bytes, where strlen would stop
    // early; the fixed text is a plain string and can be measured.
    if (m_requestInBlock) {
        return m_requestBlockLen;
    }
    return static_cast<int>(strlen(m_requestText));
}

void SkarnHttp::SetResponseData(const char* data, int length) {
    // The old reply is freed before the copy, so data must not point into the buffer that
    // GetResponse returned.
    delete[] m_response;
    m_response = nullptr;
    if (length < 0) {
        length = 0;
    }
    // The extra byte holds a terminator, so a text reply can be read as a string. An empty reply
    // is therefore a non-null empty string, unlike the null that stands for no reply yet.
    m_response = new char[static_cast<size_t>(length) + 1];
    if (length > 0 && data != nullptr) {
        memcpy(m_response, data, static_cast<size_t>(length));
    }
    m_response[length] = '\0';
    m_responseLen = length;
}

void SkarnHttp::SetResponseLen(int length) {
    // Only the recorded length changes here; the buffer keeps its size and contents.
    m_responseLen = length;
}

bool SkarnHttp::GetHostPart(const char* url, char* out, int outSize) {
    out[0] = '\0';
    if (url == nullptr) {
        return false;
    }
    const char* start = SKN_API_STRCHRFIND(url, '/', 2);
    if (start == nullptr) {
        return false;
    }
    const char* end = strchr(start, '/');
    size_t length = end ? static_cast<size_t>(end - start) : strlen(start);
    // The limit of kUrlPartSize applies to everything from the host to the end of the url, so a
    // long path is refused even when the host itself is short.
    if (length == 0 || length >= static_cast<size_t>(outSize) || strlen(start) >= static_cast<size_t>(kUrlPartSize)) {
        return false;
    }
    memcpy(out, start, length);
    out[length] = '\0';
    return true;
}

void SkarnHttp::StartExchange(bool inBlock) {
    // The flag is set before the socket starts, so that the request getters already answer with
    // the new request. The buffer it selects must be complete by then.
    m_requestInBlock = inBlock;
    m_socket->Start();
    delete[] m_response;
    m_response = nullptr;
    m_responseLen = 0;
}

bool SkarnHttp::SendGetRequest(const char* url, const char* query, bool withVersion) {
    char host[kUrlPartSize];
    if (!GetHostPart(url, host, sizeof(host))) {
        SKN_DEBUG_OUT("SkarnHttp::sendByGet() invalid parameters\n");
        return false;
    }
    // The request is formatted in a local array and copied only once it is known to fit, which
    // keeps the previous request whole on a refusal.
    char text[kRequestTextSize];
    int n;
    if (withVersion) {
        n = snprintf(text, sizeof(text), "GET %s?%s&v=%s HTTP/1.1\r\nHost: %s\r\n\r\n", url, query,
                     m_scriptVersion ? m_scriptVersion : "", host);
    } else {
        n = snprintf(text, sizeof(text), "GET %s?%s HTTP/1.1\r\nHost: %s\r\n\r\n", url, query, host);
    }
    if (!Fits(n, sizeof(text))) {
        SKN_DEBUG_OUT("SkarnHttp::sendByGet() request too long: %d\n", n);
        return false;
    }
    // A block left by an earlier POST is of no more use once the fixed text carries the request.
    delete[] m_requestBlock;
    m_requestBlock = nullptr;
    m_requestBlockLen = 0;
    // The extra byte copies the terminator, which GetRequestLength relies on.
    memcpy(m_requestText, text, static_cast<size_t>(n) + 1);
    StartExchange(false);
    return true;
}

bool SkarnHttp::sendByGet(const char* url, const char* query) {
    SKN_DEBUG_OUT("SkarnHttp::sendByGet()\n");
    if (url == nullptr || query == nullptr) {
        SKN_DEBUG_OUT("SkarnHttp::sendByGet() invalid parameters\n");
        return false;
    }
    return SendGetRequest(url, query, true);
}

bool SkarnHttp::sendByGetWithNoVer(const char* url, const char* query) {
    SKN_DEBUG_OUT("SkarnHttp::sendByGet()\n");
    if (url == nullptr || query == nullptr) {
        SKN_DEBUG_OUT("SkarnHttp::sendByGet() invalid parameters\n");
        return false;
    }
    return SendGetRequest(url, query, false);
}

bool SkarnHttp::sendByPost(const char* url, const char* body) {
    SKN_DEBUG_OUT("SkarnHttp::sendByPost()\n");
    char host[kUrlPartSize];
    if (url == nullptr || body == nullptr || !GetHostPart(url, host, sizeof(host))) {
        SKN_DEBUG_OUT("SkarnHttp::sendByPost() invalid parameters\n");
        return false;
    }
    // The body goes out with the script version appended; the caller's text stays as it is.
    std::string fullBody = std::string(body) + "&v=" + (m_scriptVersion ? m_scriptVersion : "");
    char header[kRequestTextSize];
    // Content-length counts the body with the version already appended: "a=1" with version "2"
    // goes out as "a=1&v=2", 7 bytes. The 1024-byte limit covers the header alone, as the body is
    // joined to it in the heap block.
    int n = snprintf(header, sizeof(header),
                     "POST %s HTTP/1.1\r\nHost: %s\r\nContent-type: application/x-www-form-urlencoded\r\n"
                     "Content-length: %d\r\n\r\n",
                     url, host, static_cast<int>(fullBody.size()));
    if (!Fits(n, sizeof(header))) {
        SKN_DEBUG_OUT("SkarnHttp::sendByPost() invalid parameters\n");
        return false;
    }
    size_t total = static_cast<size_t>(n) + fullBody.size();
    delete[] m_requestBlock;
    m_requestBlock = new char[total + 1];
    memcpy(m_requestBlock, header, static_cast<size_t>(n));
    memcpy(m_requestBlock + n, fullBody.data(), fullBody.size());
    m_requestBlock[total] = '\0';
    m_requestBlockLen = static_cast<int>(total);
    StartExchange(true);
    return true;
}

bool SkarnHttp::sendVideoByPost(const char* url, const char* query, const char* fileData, int* length,
                                const char* fileName) {
    char host[kUrlPartSize];
    if (url == nullptr || query == nullptr || length == nullptr || *length < 0 || (fileData == nullptr && *length > 0) ||
        fileName == nullptr || !GetHostPart(url, host, sizeof(host))) {
        SKN_DEBUG_OUT("SkarnHttp::sendVideoByPost() invalid parameters\n");
        return false;
    }
    // The file size is copied first because *length is overwritten with the whole request's length
    // on success; a refusal leaves it unchanged.
    int fileLength = *length;
    char partHeader[kUploadExtra];
    int p = snprintf(partHeader, sizeof(partHeader),
                     "------CV_HTTP_POST_AVI\r\nContent-Disposition: form-data; name=\"file\"; filename=\"%s\"\r\n"
                     "Content-Type: video/avi\r\n\r\n",
                     fileName);
    // Multipart delimiters are the boundary from the header with two dashes in front, and the last
    // one has two more behind. The boundary text in the header, the part header and this line must
    // therefore change together.
    static const char kClosing[] = "\r\n------CV_HTTP_POST_AVI--\r\n";
    const int closingLength = static_cast<int>(sizeof(kClosing) - 1);
    if (!Fits(p, sizeof(partHeader))) {
        SKN_DEBUG_OUT("SkarnHttp::sendVideoByPost() invalid parameters\n");
        return false;
    }
    // The sum is made in 64 bits because a file size near the int limit would overflow once the
    // part header and closing line are added. The total is later checked against the int range,
    // since request lengths are kept as int.
    long long bodyLength = static_cast<long long>(p) + fileLength + closingLength;
    char header[kUploadExtra];
    int h = snprintf(header, sizeof(header),
                     "POST %s?%s&v=%s HTTP/1.1\r\nHost: %s\r\nAccept: */*\r\n"
                     "Content-Type: multipart/form-data; boundary=----CV_HTTP_POST_AVI\r\n"
                     "Content-length: %lld\r\nProxy-Connection: Keep-Alive\r\nPragma: no-cache\r\n\r\n",
                     url, query, m_scriptVersion ? m_scriptVersion : "", host, bodyLength);
    // Header, part header and closing line share the 1024 bytes beside the file data.
    if (!Fits(h, sizeof(header)) || h + p + closingLength > kUploadExtra || bodyLength + h > 0x7FFFFFFF) {
        SKN_DEBUG_OUT("SkarnHttp::sendVideoByPost() request too long\n");
        return false;
    }
    size_t total = static_cast<size_t>(h) + static_cast<size_t>(bodyLength);
    delete[] m_requestBlock;
    m_requestBlock = new char[total + 1];
    char* w = m_requestBlock;
    memcpy(w, header, static_cast<size_t>(h));
    w += h;
    memcpy(w, partHeader, static_cast<size_t>(p));
    w += p;
    // An empty file may come with a null pointer, which must not reach memcpy.
    if (fileLength > 0) {
        memcpy(w, fileData, static_cast<size_t>(fileLength));
        w += fileLength;
    }
    memcpy(w, kClosing, static_cast<size_t>(closingLength));
    m_requestBlock[total] = '\0';
    m_requestBlockLen = static_cast<int>(total);
    *length = m_requestBlockLen;
    StartExchange(true);
    return true;
}

bool SkarnHttp::downloadFile(const char* host, const char* path, const char* cookie, const char* referer,
                             int firstByte, int lastByte) {
    SKN_DEBUG_OUT("SkarnHttp::downloadFile()\n");
    if (host == nullptr || path == nullptr) {
        SKN_DEBUG_OUT("SkarnHttp::downloadFile() invalid parameters\n");
        return false;
    }
    // host fills only the Host header here; the connection still goes to the host given at
    // construction.
    std::string text = std::string("GET ") + path + " HTTP/1.1\r\n";
    text += std::string("Host:") + host + "\r\n";
    if (referer != nullptr) {
        text += std::string("Referer:") + referer + "\r\n";
    }
    text += "Accept:*/*\r\n";
    text += "User-Agent:Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)\r\n";
    text += "Connection:Keep-Alive\r\n";
    if (cookie != nullptr) {
        text += std::string("Set Cookie:0") + cookie + "\r\n";
    }
    // With 100 and 199 the header reads "bytes=100-199"; with 100 and 0 it reads "bytes=100-",
    // which asks for everything from byte 100 on. A first byte of 0 or less sends no Range header.
    if (firstByte > 0) {
        text += "Range: bytes=" + std::to_string(firstByte) + "-";
        if (lastByte > firstByte) {
            text += std::to_string(lastByte);
        }
        text += "\r\n";
    }
    text += "\r\n";
    if (text.size() >= sizeof(m_requestText)) {
        SKN_DEBUG_OUT("SkarnHttp::downloadFile() request too long\n");
        return false;
    }
    delete[] m_requestBlock;
    m_requestBlock = nullptr;
    m_requestBlockLen = 0;
    memcpy(m_requestText, text.c_str(), text.size() + 1);
    StartExchange(false);
    return true;
}

void SkarnHttp::UpdateRequest() {
    m_socket->Run();
}

bool SkarnHttp::IsInProgress() {
    return m_socket->IsInProgress();
}

bool SkarnHttp::IsErrorOccurred() {
    return m_socket->IsErrorOccurred();
}

void SkarnHttp::Cancel() {
    // The socket is cancelled first, while the buffers it can reach through the observer methods
    // still exist.
    m_socket->Cancel();
    delete[] m_requestBlock;
    m_requestBlock = nullptr;
    m_requestBlockLen = 0;
    // Clearing the flag goes with freeing the block; otherwise GetRequestData would return null.
    // The fixed text keeps its old contents.
    m_requestInBlock = false;
    delete[] m_response;
    m_response = nullptr;
    m_responseLen = 0;
}
