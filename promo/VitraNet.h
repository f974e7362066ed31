#pragma once
#include <atomic>
#include <cstddef>

// The catalogue's plain HTTP/1.0 client pieces: the two promotion servers named in
// "oconf.bar", a bounded connection that gives up on an abort within 50 ms, and the answer
// reader over a byte source (a socket, or bytes in memory for tests and the fuzzer).
// Every request goes to a fixed server whatever host its URL names.

struct VitraServer {
    char host[128];   // name or address
    char port[8];     // decimal
    char header[140]; // the Host header's value: the configured text, host[:port]
};

// "CatalogueHost" (the redirect server) and "CataloguePackageHost" (the package server)
// of "oconf.bar" in the program's configuration folder, host[:port]; 127.0.0.1 and port
// 80 where a key, or the file, is missing. Read again by every call.
void VitraReadServers(VitraServer* redirect, VitraServer* package);
// One configured value into a server; false (and the default) for a malformed one.
bool VitraParseServer(char const* text, VitraServer* server);

// Limits of one answer.
static int const kVitraHeaderLimit = 16384;
static int const kVitraBodyLimit = 524288;
static int const kVitraConnectMs = 5000;
static int const kVitraIdleMs = 15000;
static int const kVitraLinkLimit = 254;

// A source of answer bytes. Read returns the bytes read (at least 1), 0 when the peer
// closed, -1 for a failure, a time-out or an abort.
class VitraByteSource {
public:
    virtual ~VitraByteSource() {}
    virtual int Read(unsigned char* dst, int n) = 0;
};

class VitraMemorySource : public VitraByteSource {
public:
    VitraMemorySource(unsigned char const* data, std::size_t size, std::size_t piece = 512)
        : m_data(data), m_size(size), m_at(0), m_piece(piece == 0 ? 1 : piece) {}
    int Read(unsigned char* dst, int n) override;

private:
    unsigned char const* m_data;
    std::size_t m_size, m_at, m_piece;
};

// A connected socket: waits at most kVitraIdleMs for each piece and looks at the abort flag
// every 50 ms. Closes the socket when destroyed.
class VitraSocketSource : public VitraByteSource {
public:
    VitraSocketSource(int fd, std::atomic<bool> const* abort) : m_fd(fd), m_abort(abort) {}
    ~VitraSocketSource() override;
    int Read(unsigned char* dst, int n) override;
    bool Write(char const* data, int n);
    int fd() const { return m_fd; }

private:
    int m_fd;
    std::atomic<bool> const* m_abort;
};

// Connects to the server (getaddrinfo, IPv4): -1 when the name does not resolve, no
// connection is made within kVitraConnectMs, or abort is set meanwhile.
int VitraConnect(VitraServer const& server, std::atomic<bool> const* abort);

// "GET <url> HTTP/1.0" with From, Host and User-Agent; false when it does not fit.
bool VitraFormatRequest(char* dst, std::size_t size, char const* url, char const* hostHeader);

// Reads the header up to and including CR LF CR LF into header (NUL-terminated), at most
// kVitraHeaderLimit bytes. Returns its length, or -1 when the source closed, failed or
// the header is too long.
int VitraReadHeader(VitraByteSource& source, char* header, int capacity);
// The status of "HTTP/1.x ddd ...", or -1.
int VitraStatus(char const* header);
// Reads the body the header frames into buffer: chunked, Content-Length, or else up to the
// close. Its length; -1 for a failure, an abort, a body shorter or longer than announced or
// mis-framed, an unknown coding; -2 for a body longer than capacity (nothing of it is to be
// kept).
int VitraReadBody(VitraByteSource& source, char const* header, unsigned char* buffer, int capacity);
// Format checks of a downloaded file before it is kept: the configuration (records whole,
// nothing after the last) and a package (one game record, whole, nothing after it).
bool VitraConfigValid(unsigned char const* data, int size);
bool VitraPackageValid(unsigned char const* data, int size);
// The value of the first "Location: " line, kept only when it is 1 to kVitraLinkLimit
// characters ending in CR LF; false for none.
bool VitraFindLocation(char const* header, char* out, std::size_t outSize);
// Only http:// and https:// links of at most kVitraLinkLimit characters without control
// characters or spaces are handed to the browser.
bool VitraLinkAllowed(char const* url, std::size_t length);
// Percent-encodes a query value outside [A-Za-z0-9-._~:]; the result is cut to fit.
void VitraEncodeValue(char const* value, char* dst, std::size_t size);
// A game or demo code: 1 to 4 of [A-Za-z0-9_-].
bool VitraCodeValid(char const* code);

// One whole request on the calling thread: connect, send, read the header and, when the
// status is 2xx (or any, with anyStatus), the body into buffer. Returns the body length,
// -1 for any failure (status, empty body, a body over capacity). header gets the header.
int VitraFetch(VitraServer const& server, char const* url, std::atomic<bool> const* abort, char* header,
               unsigned char* buffer, int capacity, bool anyStatus);
