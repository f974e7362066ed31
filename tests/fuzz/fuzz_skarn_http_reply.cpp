// HTTP replies as the SDK socket collects them: header, Content-Length in any spelling,
// chunked bodies, pieces of any size and an early close must never read or write out of
// bounds, and a completed body never exceeds what arrived.
#include <cstdint>
#include <cstring>
#include <string>

#include "Online/Porting.h"
#include "Online/SkarnSocketObserver.h"
#include "tests/support/FeedSocket.h"

namespace {
struct Sink : SkarnSocketObserver {
    std::string request = "GET / HTTP/1.1\r\n\r\n";
    std::string body;
    size_t received = 0;
    const char* GetRequestData() override { return request.c_str(); }
    int GetRequestLength() override { return static_cast<int>(request.size()); }
    void SetResponseData(const char* data, int length) override { body.assign(data, static_cast<size_t>(length)); }
    void SetResponseLen(int) override {}
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SKN_DEBUG_SET_SINK([](const char*) {});
    if (size < 1) return 0;
    size_t piece = (data[0] % 64) + 1;   // the first byte picks the piece size
    std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    Sink sink;
    FeedSocket socket(&sink);
    for (size_t i = 0; i < input.size(); i += piece) {
        socket.incoming.push_back(input.substr(i, piece));
    }
    socket.incoming.push_back(std::string());   // the peer closes at the end
    socket.Start();
    socket.RunToEnd(static_cast<int>(input.size()) + 64);
    if (sink.body.size() > input.size()) __builtin_trap();
    std::string decoded;
    SkarnSocket::DecodeChunked(input, decoded);
    if (decoded.size() > input.size()) __builtin_trap();
    return 0;
}
