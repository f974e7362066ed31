/*
 * Carries the catalogue's HTTP exchanges and checks the formats of what they bring. VitraFetch
 * shows the full path: format the request, connect, write, read the header, judge the status, read
 * the body. The readers work on a byte source, so the same parsing serves a socket or a block of
 * memory. Socket waits are cut into short polls between which the abort flag is looked at. Sizes
 * from outside are compared with the room left before bytes are copied or skipped, and the
 * validators accept data only when it ends exactly where its last record does.
 */
#include "promo/VitraNet.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "Online/SkarnConfigFile.h"
#include "platform/BlockingCalls.h"
#include "platform/Clock.h"
#include "platform/ProgramEntry.h"

namespace {

// The longest single poll, and so roughly the delay before a raised abort flag is noticed during a
// socket wait.
int const kSliceMs = 50;

void DefaultServer(VitraServer* server) {
    snprintf(server->host, sizeof server->host, "%s", "127.0.0.1");
    snprintf(server->port, sizeof server->port, "%s", "80");
    snprintf(server->header, sizeof server->header, "%s", "127.0.0.1");
}

struct ServerPair {
    VitraServer* redirect;
    VitraServer* package;
};

// When a key occurs twice the later line decides, even a malformed one, because VitraParseServer
// puts the default back before it looks at the text.
void VisitOconf(void* context, char const* key, char const* value) {
    ServerPair* pair = static_cast<ServerPair*>(context);
    if (strcmp(key, "CatalogueHost") == 0) {
        VitraParseServer(value, pair->redirect);
    } else if (strcmp(key, "CataloguePackageHost") == 0) {
        VitraParseServer(value, pair->package);
    }
}

bool Aborted(std::atomic<bool> const* abort) { return abort != nullptr && abort->load(); }

}

// Accepts "host" or "host:port". "shop:8080" gives host "shop", port "8080" and the whole text as
// the header value; "shop" alone gets port 80. The defaults are written first and the parsed parts
// only after the last check, so a refused text leaves a complete default server and not a mixture.
bool VitraParseServer(char const* text, VitraServer* server) {
    DefaultServer(server);
    if (text == nullptr) return false;
    std::size_t const n = strlen(text);
    if (n == 0 || n >= sizeof server->host) return false;
    // The last colon splits the text. An earlier one stays in the host part, where the character
    // check refuses it, so a text with a scheme or an IPv6 address fails.
    char const* colon = strrchr(text, ':');
    std::size_t const hostLength = colon != nullptr ? static_cast<std::size_t>(colon - text) : n;
    if (hostLength == 0) return false;
    for (std::size_t i = 0; i < hostLength; ++i) {
        unsigned char const c = static_cast<unsigned char>(text[i]);
        if (!isalnum(c) && c != '.' && c != '-') return false;
    }
    char port[8] = "80";
    if (colon != nullptr) {
        std::size_t const digits = strlen(colon + 1);
        // At most five digits, so the conversion below cannot overflow.
        if (digits == 0 || digits > 5) return false;
        for (std::size_t i = 0; i < digits; ++i) {
            if (!isdigit(static_cast<unsigned char>(colon[1 + i]))) return false;
        }
        long const value = strtol(colon + 1, nullptr, 10);
        if (value < 1 || value > 65535) return false;
        snprintf(port, sizeof port, "%ld", value);
    }
    memcpy(server->host, text, hostLength);
    server->host[hostLength] = 0;
    snprintf(server->port, sizeof server->port, "%s", port);
    snprintf(server->header, sizeof server->header, "%s", text);
    return true;
}

// Both servers are filled in whatever happens: without a configuration path, or for a key that
// never appears, the default stays.
void VitraReadServers(VitraServer* redirect, VitraServer* package) {
    DefaultServer(redirect);
    DefaultServer(package);
    char path[kSaveDirPathSize + 16];
    if (!GetConfigFilePath(path, sizeof path, "oconf.bar")) return;
    ServerPair pair = {redirect, package};
    SkarnReadConfigFile(path, VisitOconf, &pair);
}

// Hands out at most m_piece bytes a call, so a reader must cope with short reads as it would on a
// socket. The results match too: 0 at the end, -1 for a request of no bytes.
int VitraMemorySource::Read(unsigned char* dst, int n) {
    if (n <= 0) return -1;
    if (m_at >= m_size) return 0;
    std::size_t take = m_size - m_at;
    if (take > m_piece) take = m_piece;
    if (take > static_cast<std::size_t>(n)) take = static_cast<std::size_t>(n);
    memcpy(dst, m_data + m_at, take);
    m_at += take;
    return static_cast<int>(take);
}

VitraSocketSource::~VitraSocketSource() {
    if (m_fd >= 0) close(m_fd);
}

// Returns the bytes received, 0 when the peer has closed, or -1 on an error, an abort or too long
// a silence. The waiting time starts afresh with each call, so it limits the silence and not the
// length of a whole download.
int VitraSocketSource::Read(unsigned char* dst, int n) {
    if (m_fd < 0 || n <= 0) return -1;
    int waited = 0;
    for (;;) {
        if (Aborted(m_abort)) return -1;
        pollfd p = {m_fd, POLLIN, 0};
        BlockingCalls::Note("poll with a time-out (catalogue download)");
        int const ready = poll(&p, 1, kSliceMs);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (ready == 0) {
            waited += kSliceMs;
            if (waited >= kVitraIdleMs) return -1;
            continue;
        }
        ssize_t const got = recv(m_fd, dst, static_cast<std::size_t>(n), 0);
        if (got < 0) {
            // Readiness can prove false on a non-blocking socket; the loop then goes back to
            // polling.
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return -1;
        }
        return static_cast<int>(got);
    }
}

// Sends the whole text or fails, continuing after partial sends. Here the waited time adds up over
// the entire call and is not reset by progress.
bool VitraSocketSource::Write(char const* data, int n) {
    int sent = 0;
    int waited = 0;
    while (sent < n) {
        if (Aborted(m_abort)) return false;
        pollfd p = {m_fd, POLLOUT, 0};
        BlockingCalls::Note("poll with a time-out (catalogue download)");
        int const ready = poll(&p, 1, kSliceMs);
        if (ready < 0 && errno != EINTR) return false;
        if (ready <= 0) {
            waited += kSliceMs;
            if (waited >= kVitraIdleMs) return false;
            continue;
        }
        // MSG_NOSIGNAL turns a connection closed by the peer into an error result; without it
        // SIGPIPE could end the process.
        ssize_t const put = send(m_fd, data + sent, static_cast<std::size_t>(n - sent), MSG_NOSIGNAL);
        if (put < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return false;
        }
        sent += static_cast<int>(put);
    }
    return true;
}

// Returns a connected, non-blocking descriptor that the caller must close, or -1 with nothing left
// open.
int VitraConnect(VitraServer const& server, std::atomic<bool> const* abort) {
    addrinfo hints;
    memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int resolved = -1;
    in_addr dotted;
    // A dotted address needs no name lookup, so only a real name is noted as a blocking call.
    if (inet_pton(AF_INET, server.host, &dotted) != 1) {
        BlockingCalls::Note("host name lookup (catalogue)");
    }
    // The abort flag is read between attempts only; a lookup under way cannot be interrupted and
    // runs its course.
    for (int attempt = 0; attempt < 3 && resolved != 0; ++attempt) {
        if (Aborted(abort)) return -1;
        resolved = getaddrinfo(server.host, server.port, &hints, &found);
    }
    if (resolved != 0 || found == nullptr) return -1;
    // Non-blocking, so that connect returns at once and the wait can be done in slices that heed
    // the flag.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        freeaddrinfo(found);
        return -1;
    }
    int const started = connect(fd, found->ai_addr, found->ai_addrlen);
    freeaddrinfo(found);
    if (started != 0 && errno != EINPROGRESS) {
        close(fd);
        return -1;
    }
    if (started != 0) {
        int waited = 0;
        for (;;) {
            if (Aborted(abort) || waited >= kVitraConnectMs) {
                close(fd);
                return -1;
            }
            pollfd p = {fd, POLLOUT, 0};
            BlockingCalls::Note("poll with a time-out (catalogue connect)");
            int const ready = poll(&p, 1, kSliceMs);
            if (ready < 0 && errno != EINTR) {
                close(fd);
                return -1;
            }
            if (ready > 0) break;
            waited += kSliceMs;
        }
        // A writable socket only means that the attempt is over; SO_ERROR tells whether it
        // succeeded.
        int error = 0;
        socklen_t length = sizeof error;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            close(fd);
            return -1;
        }
    }
    return fd;
}

bool VitraFormatRequest(char* dst, std::size_t size, char const* url, char const* hostHeader) {
    int const n = snprintf(dst, size,
                           "GET %s HTTP/1.0\r\nFrom: VitraClient!\r\nHost: %s\r\nUser-Agent: VitraClient\r\n\r\n", url,
                           hostHeader);
    // A length equal to the size means that the last character was cut off for the zero, so it
    // counts as a failure.
    return n > 0 && static_cast<std::size_t>(n) < size;
}

// Reads one byte at a time so that nothing of the body is taken from the source. The text returned
// includes the closing empty line; if the source ends or the limit is reached first, the part read
// is still terminated but the result is -1.
int VitraReadHeader(VitraByteSource& source, char* header, int capacity) {
    int const limit = capacity - 1 < kVitraHeaderLimit ? capacity - 1 : kVitraHeaderLimit;
    int length = 0;
    int matched = 0;
    static char const kEnd[4] = {'\r', '\n', '\r', '\n'};
    while (length < limit) {
        unsigned char c = 0;
        if (source.Read(&c, 1) != 1) break;
        header[length++] = static_cast<char>(c);
        if (c == static_cast<unsigned char>(kEnd[matched])) {
            if (++matched == 4) {
                header[length] = 0;
                return length;
            }
        } else {
            // A carriage return that breaks the pattern may itself begin it: in CR LF CR CR LF CR
            // LF the fourth byte sets the match back to 1, and the last three complete it.
            matched = c == '\r' ? 1 : 0;
        }
    }
    header[length < capacity ? length : capacity - 1] = 0;
    return -1;
}

// Relies on fixed positions: in "HTTP/1.1 200 OK" the minor version is at 7, the blank at 8 and
// the status at 9 to 11. Each test fails on a terminating zero before a later byte is read, so a
// short header is no problem.
int VitraStatus(char const* header) {
    if (strncmp(header, "HTTP/1.", 7) != 0 || !isdigit(static_cast<unsigned char>(header[7])) || header[8] != ' ') {
        return -1;
    }
    int status = 0;
    for (int i = 9; i < 12; ++i) {
        if (!isdigit(static_cast<unsigned char>(header[i]))) return -1;
        status = status * 10 + (header[i] - '0');
    }
    if (header[12] != ' ' && header[12] != '\r') return -1;
    return status;
}

namespace {

// The value of header line `name` (matched without regard to case, "name:" at a line start),
// leading blanks dropped; false when the header has no such line.
bool HeaderField(char const* header, char const* name, char* out, std::size_t outSize) {
    std::size_t const n = strlen(name);
    // Starting at the first line end leaves the status line out of the search. The first line with
    // the name wins.
    for (char const* line = strstr(header, "\r\n"); line != nullptr; line = strstr(line + 2, "\r\n")) {
        char const* at = line + 2;
        if (strncasecmp(at, name, n) != 0 || at[n] != ':') continue;
        at += n + 1;
        while (*at == ' ' || *at == '\t') ++at;
        char const* end = strstr(at, "\r\n");
        std::size_t length = end != nullptr ? static_cast<std::size_t>(end - at) : strlen(at);
        while (length > 0 && (at[length - 1] == ' ' || at[length - 1] == '\t')) --length;
        if (length + 1 > outSize) length = outSize - 1;
        memcpy(out, at, length);
        out[length] = 0;
        return true;
    }
    return false;
}

// One line of a chunked body, CR LF dropped: false when the source ends first or the line
// is longer than the buffer.
bool ReadLine(VitraByteSource& source, char* line, int capacity) {
    int length = 0;
    for (;;) {
        unsigned char c = 0;
        if (source.Read(&c, 1) != 1) return false;
        if (c == '\n') {
            // A line feed without a carriage return before it is refused, not taken as a line end.
            if (length == 0 || line[length - 1] != '\r') return false;
            line[length - 1] = 0;
            return true;
        }
        if (length + 1 >= capacity) return false;
        line[length++] = static_cast<char>(c);
    }
}

// Exactly n bytes into buffer, or false.
bool ReadExactly(VitraByteSource& source, unsigned char* buffer, int n) {
    int received = 0;
    while (received < n) {
        int want = n - received;
        if (want > 512) want = 512;
        int const got = source.Read(buffer + received, want);
        if (got <= 0) return false;
        received += got;
    }
    return true;
}

// Joins the chunks into buffer and returns their total length, -1 for a malformed or broken-off
// body, or -2 when it is too large. A size line "1A;x" means 1 * 16 + 10 = 26 bytes, since reading
// stops at the semicolon.
int ReadChunked(VitraByteSource& source, unsigned char* buffer, int capacity) {
    int received = 0;
    char line[128];
    for (;;) {
        if (!ReadLine(source, line, sizeof line)) return -1;
        long long size = 0;
        int digits = 0;
        for (char const* at = line; *at != 0 && *at != ';' && *at != ' ' && *at != '\t'; ++at, ++digits) {
            int const c = static_cast<unsigned char>(*at);
            if (!isxdigit(c)) return -1;
            size = size * 16 + (isdigit(c) ? c - '0' : tolower(c) - 'a' + 10);
            // Tested after each digit, so a long row of digits is refused before the number can
            // overflow.
            if (size > kVitraBodyLimit) return -2;
        }
        if (digits == 0) return -1;
        if (size == 0) break;
        if (size > capacity - received) return -2;
        if (!ReadExactly(source, buffer + received, static_cast<int>(size))) return -1;
        received += static_cast<int>(size);
        unsigned char end[2] = {0, 0};
        if (!ReadExactly(source, end, 2) || end[0] != '\r' || end[1] != '\n') return -1;
    }
    // Trailer lines up to the empty one.
    for (int i = 0; i < 64; ++i) {
        if (!ReadLine(source, line, sizeof line)) return -1;
        if (line[0] == 0) return received;
    }
    return -1;
}

}

// Chunked coding takes precedence over Content-Length; with neither, or with a null header, the
// body runs until the source ends. Returns the length, -1 for a malformed or failed read and -2
// for a body beyond capacity.
int VitraReadBody(VitraByteSource& source, char const* header, unsigned char* buffer, int capacity) {
    char value[64];
    if (header != nullptr && HeaderField(header, "Transfer-Encoding", value, sizeof value)) {
        if (strcasecmp(value, "chunked") != 0) return -1;   // no other coding is understood
        return ReadChunked(source, buffer, capacity);
    }
    if (header != nullptr && HeaderField(header, "Content-Length", value, sizeof value)) {
        long long length = 0;
        int digits = 0;
        for (char const* at = value; *at != 0; ++at, ++digits) {
            if (!isdigit(static_cast<unsigned char>(*at))) return -1;
            length = length * 10 + (*at - '0');
            // Refuses an oversized body before reading any of it, and keeps the sum from
            // overflowing.
            if (length > capacity) return -2;
        }
        if (digits == 0) return -1;
        if (!ReadExactly(source, buffer, static_cast<int>(length))) return -1;   // short
        // The server closes after the body; any byte past the announced length means the
        // answer is not what it claims to be.
        unsigned char extra = 0;
        return source.Read(&extra, 1) > 0 ? -1 : static_cast<int>(length);
    }
    int received = 0;
    for (;;) {
        // A full buffer does not tell whether the body ended there, so one more byte is asked for:
        // the end means an exact fit, a byte means too large.
        if (received == capacity) {
            unsigned char extra = 0;
            int const got = source.Read(&extra, 1);
            if (got == 0) return received;
            return got < 0 ? -1 : -2;
        }
        int want = capacity - received;
        if (want > 512) want = 512;
        int const got = source.Read(buffer + received, want);
        if (got == 0) return received;
        if (got < 0) return -1;
        received += got;
    }
}

namespace {
// Lowest byte first: the bytes E8 03 give 0x03E8, which is 1000. A width above 4 would not fit the
// result.
uint32_t Little(unsigned char const* at, int width) {
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | at[i];
    return value;
}
}

bool VitraConfigValid(unsigned char const* data, int size) {
    // A u16 record count; each record: two 4-byte codes, four u16 priorities, six u16 list
    // lengths, then the six lists. Nothing may follow the last record.
    if (data == nullptr || size < 2) return false;
    uint32_t const count = Little(data, 2);
    std::size_t at = 2;
    std::size_t const end = static_cast<std::size_t>(size);
    for (uint32_t record = 0; record < count; ++record) {
        // The fixed part of a record is 28 bytes. Comparing with the remainder, never with at plus
        // a length, avoids overflow, and at never passes end, so the subtraction cannot wrap.
        if (end - at < 8 + 4 * 2 + 6 * 2) return false;
        at += 8 + 4 * 2;
        std::size_t lists = 0;
        for (int i = 0; i < 6; ++i) lists += Little(data + at + 2 * i, 2);
        at += 6 * 2;
        if (end - at < lists) return false;
        at += lists;
    }
    return at == end;
}

bool VitraPackageValid(unsigned char const* data, int size) {
    // One game record: the splash and the icon, three texts, three screenshots. A picture is
    // kind 0, a u32 length and its bytes, or another kind and the u32 offset of an earlier
    // picture of the file; a text is a u32 length and its bytes. Nothing may follow.
    if (data == nullptr || size < 1 || data[0] != 0) return false;
    std::size_t const end = static_cast<std::size_t>(size);
    std::size_t at = 0;
    auto picture = [&]() {
        if (end - at < 5) return false;
        std::size_t const start = at;
        uint32_t const value = Little(data + at + 1, 4);
        bool const stored = data[at] == 0;
        at += 5;
        // A reference must point before its own start, which rules out itself and later pictures.
        if (!stored) return value < start;
        if (end - at < value) return false;
        at += value;
        return true;
    };
    auto text = [&]() {
        if (end - at < 4) return false;
        uint32_t const length = Little(data + at, 4);
        at += 4;
        if (end - at < length) return false;
        at += length;
        return true;
    };
    if (!picture() || !picture() || !text() || !text() || !text()) return false;
    for (int i = 0; i < 3; ++i) {
        if (!picture()) return false;
    }
    return at == end;
}

// Leaves out untouched on failure: no such line, no line end after it, an empty link, or one too
// long for the limit or for outSize.
bool VitraFindLocation(char const* header, char* out, std::size_t outSize) {
    char const* at = strstr(header, "Location: ");
    if (at == nullptr) return false;
    at += 10;
    char const* end = strstr(at, "\r\n");
    if (end == nullptr) return false;
    std::size_t const n = static_cast<std::size_t>(end - at);
    if (n == 0 || n > static_cast<std::size_t>(kVitraLinkLimit) || n + 1 > outSize) return false;
    memcpy(out, at, n);
    out[n] = 0;
    return true;
}

bool VitraLinkAllowed(char const* url, std::size_t length) {
    if (url == nullptr || length == 0 || length > static_cast<std::size_t>(kVitraLinkLimit)) return false;
    bool const http = length > 7 && strncmp(url, "http://", 7) == 0;
    bool const https = length > 8 && strncmp(url, "https://", 8) == 0;
    if (!http && !https) return false;
    for (std::size_t i = 0; i < length; ++i) {
        unsigned char const c = static_cast<unsigned char>(url[i]);
        if (c <= 32 || c == 127) return false;
    }
    return true;
}

// Writes every byte outside the plain set as % and two hex digits: "a b" becomes "a%20b". A null
// value gives an empty text, and a colon stays as it is, so the time in a date remains readable.
void VitraEncodeValue(char const* value, char* dst, std::size_t size) {
    if (size == 0) return;
    std::size_t at = 0;
    for (; value != nullptr && *value != 0; ++value) {
        unsigned char const c = static_cast<unsigned char>(*value);
        bool const plain = isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == ':';
        if (plain) {
            if (at + 1 >= size) break;
            dst[at++] = static_cast<char>(c);
        } else {
            // Needs room for three characters and the zero, so a value that is too long is cut
            // between escapes, never inside one.
            if (at + 3 >= size) break;
            snprintf(dst + at, 4, "%%%02X", c);
            at += 3;
        }
    }
    dst[at] = 0;
}

// Accepts one to four characters; the test on n stops the scan at a fifth, so an overlong text is
// not read further.
bool VitraCodeValid(char const* code) {
    if (code == nullptr) return false;
    std::size_t n = 0;
    for (; code[n] != 0; ++n) {
        unsigned char const c = static_cast<unsigned char>(code[n]);
        if (n >= 4 || !(isalnum(c) || c == '_' || c == '-')) return false;
    }
    return n >= 1;
}

// Returns the body length, 0 when only the header was wanted, or -1 for anything else, an empty or
// oversized body included. header must hold kVitraHeaderLimit + 1 bytes; it is emptied first, so a
// caller can read it even after an early failure.
int VitraFetch(VitraServer const& server, char const* url, std::atomic<bool> const* abort, char* header,
               unsigned char* buffer, int capacity, bool anyStatus) {
    char request[2048];
    memset(request, 0, sizeof request);
    header[0] = 0;
    if (!VitraFormatRequest(request, sizeof request, url, server.header)) return -1;
    int const fd = VitraConnect(server, abort);
    if (fd < 0) return -1;
    VitraSocketSource source(fd, abort);
    if (!source.Write(request, static_cast<int>(strlen(request)))) return -1;
    if (VitraReadHeader(source, header, kVitraHeaderLimit + 1) < 0) return -1;
    if (Aborted(abort)) return -1;
    int const status = VitraStatus(header);
    // With anyStatus the caller wants the header whatever the status, so the body is left unread
    // even if a buffer was given.
    if (anyStatus) return 0;
    if (status < 200 || status > 299) return -1;
    if (buffer == nullptr) return 0;
    int const n = VitraReadBody(source, header, buffer, capacity);
    if (n <= 0 || Aborted(abort)) return -1;
    return n;
}
