// The HTTP channel's request texts, byte for byte, and its reply keeping.
#include <gtest/gtest.h>

#include <string>

#include "Online/CPalmSocket.h"
#include "Online/SkarnHttp.h"
#include "tests/support/WebServiceFixture.h"

namespace {
// Builds the string from the explicit length, not from the pointer alone. The multipart request
// carries file bytes that include a zero, and a text read up to its terminator would be cut there.
std::string Request(SkarnHttp& http) {
    return std::string(http.GetRequestData(), static_cast<size_t>(http.GetRequestLength()));
}
}

class HttpTest : public OnlineTest {};

TEST_F(HttpTest, GetRequestText) {
    SkarnHttp http("127.0.0.9:8080", "3", "/p/s.php");
    // The second constructor argument, "3", is what the channel appends as v=3, and the port stays
    // in the Host line. Each request text is read straight after its send, with no update in
    // between, so no reply is needed.
    ASSERT_TRUE(http.sendByGet("http://127.0.0.9:8080/p/s.php", "b=X"));
    EXPECT_EQ(Request(http), "GET http://127.0.0.9:8080/p/s.php?b=X&v=3 HTTP/1.1\r\nHost: 127.0.0.9:8080\r\n\r\n");
    EXPECT_FALSE(http.IsSendByPost());
    // A second send on the same object replaces the earlier text whole; this variant leaves out
    // v=3.
    ASSERT_TRUE(http.sendByGetWithNoVer("http://127.0.0.9:8080/p/s.php", "b=X"));
    EXPECT_EQ(Request(http), "GET http://127.0.0.9:8080/p/s.php?b=X HTTP/1.1\r\nHost: 127.0.0.9:8080\r\n\r\n");
    http.Cancel();
}

TEST_F(HttpTest, PostRequestText) {
    SkarnHttp http("127.0.0.9", "3", "/s.php");
    ASSERT_TRUE(http.sendByPost("http://127.0.0.9/s.php", "b=AB"));
    // The version is appended to the posted fields before they are counted: "b=AB" is 4 characters
    // and "&v=3" another 4, which gives the Content-length of 8 below.
    const std::string body = "b=AB&v=3";
    const std::string header = "POST http://127.0.0.9/s.php HTTP/1.1\r\nHost: 127.0.0.9\r\nContent-type: application/x-www-form-urlencoded\r\n"
                               "Content-length: 8\r\n\r\n";
    EXPECT_EQ(Request(http), header + body);
    EXPECT_TRUE(http.IsSendByPost());
    EXPECT_EQ(http.GetRequestLength(), static_cast<int>(header.size() + body.size()));
    // Reusing the object for a GET must clear the POST mark left by the request before it.
    ASSERT_TRUE(http.sendByGet("http://127.0.0.9/s.php", "b=AB"));
    EXPECT_FALSE(http.IsSendByPost());
    http.Cancel();
}

TEST_F(HttpTest, MultipartUploadText) {
    SkarnHttp http("127.0.0.9", "3", "/up.php");
    // The size is given because the first byte is zero: two control bytes, the five letters and
    // 0xFF make 8.
    std::string file("\x00\x01video\xFF", 8);
    // Goes in as the size of the file and comes back as the size of the whole request, header
    // included.
    int length = static_cast<int>(file.size());
    ASSERT_TRUE(http.sendVideoByPost("http://127.0.0.9/up.php", "b=Q", file.data(), &length, "clip.avi"));
    // Each delimiter in the body is two dashes plus the boundary named in the header, so four
    // dashes there become six here; the closing one has two more at its end.
    const std::string body = "------CV_HTTP_POST_AVI\r\nContent-Disposition: form-data; name=\"file\"; filename=\"clip.avi\"\r\n"
                             "Content-Type: video/avi\r\n\r\n" +
                             file + "\r\n------CV_HTTP_POST_AVI--\r\n";
    // The query and version travel in the URL here, since the body holds only the file part.
    const std::string header = "POST http://127.0.0.9/up.php?b=Q&v=3 HTTP/1.1\r\nHost: 127.0.0.9\r\nAccept: */*\r\n"
                               "Content-Type: multipart/form-data; boundary=----CV_HTTP_POST_AVI\r\n"
                               "Content-length: " +
                               std::to_string(body.size()) +
                               "\r\nProxy-Connection: Keep-Alive\r\nPragma: no-cache\r\n\r\n";
    EXPECT_EQ(Request(http), header + body);
    EXPECT_EQ(length, static_cast<int>(header.size() + body.size()));
    http.Cancel();
}

TEST_F(HttpTest, DownloadRequestText) {
    SkarnHttp http("127.0.0.9", "3", "/");
    struct Case {
        // A Range line needs a first byte above 0. With 100 and 50 the end lies before the start,
        // so the range is left open as "100-"; 10 and 20 give "10-20"; 0 and 500 give no Range
        // line.
        int first, last;
        const char* cookie;
        const char* referer;
        std::string expected;
    } cases[] = {
        {100, 50, nullptr, nullptr,
         "GET /f.bin HTTP/1.1\r\nHost:127.0.0.9\r\nAccept:*/*\r\nUser-Agent:Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)\r\n"
         "Connection:Keep-Alive\r\nRange: bytes=100-\r\n\r\n"},
        {0, 500, "c1", "r1",
         "GET /f.bin HTTP/1.1\r\nHost:127.0.0.9\r\nReferer:r1\r\nAccept:*/*\r\nUser-Agent:Mozilla/4.0 (compatible; MSIE 5.00; "
         "Windows 98)\r\nConnection:Keep-Alive\r\nSet Cookie:0c1\r\n\r\n"},
        {10, 20, nullptr, nullptr,
         "GET /f.bin HTTP/1.1\r\nHost:127.0.0.9\r\nAccept:*/*\r\nUser-Agent:Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)\r\n"
         "Connection:Keep-Alive\r\nRange: bytes=10-20\r\n\r\n"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.first);
        ASSERT_TRUE(http.downloadFile("127.0.0.9", "/f.bin", c.cookie, c.referer, c.first, c.last));
        EXPECT_EQ(Request(http), c.expected);
        EXPECT_FALSE(http.IsSendByPost());
    }
    http.Cancel();
}

TEST_F(HttpTest, RefusedRequests) {
    SkarnHttp http("127.0.0.9", "3", "/");
    EXPECT_FALSE(http.sendByGet(nullptr, "b=1"));
    EXPECT_FALSE(http.sendByGet("http://127.0.0.9/x", nullptr));
    EXPECT_FALSE(http.sendByPost("http://127.0.0.9/x", nullptr));
    EXPECT_FALSE(http.sendByGet("nohost", "b=1"));
    // A GET that does not fit the 1024-byte request text is refused whole.
    std::string query = "b=" + std::string(1100, 'A');
    EXPECT_FALSE(http.sendByGet("http://127.0.0.9/x", query.c_str()));
    // None of the refused sends above may leave the channel busy.
    EXPECT_FALSE(http.IsInProgress());
    std::string longPath = "/" + std::string(1100, 'p');
    EXPECT_FALSE(http.downloadFile("127.0.0.9", longPath.c_str(), nullptr, nullptr, 0, 0));
}

TEST_F(HttpTest, ReplyKeepingAndPortOfTheHost) {
    std::string host = "127.0.0.1:" + std::to_string(server.Port());
    SkarnHttp http(host.c_str(), "3", "/x");
    EXPECT_EQ(http.GetResponse(), nullptr);
    EXPECT_EQ(http.GetResponseLen(), 0);
    server.Reply("*", "", "length");
    ASSERT_TRUE(http.sendByGet(("http://" + host + "/x").c_str(), "b=A"));
    PumpUntil([&] { http.UpdateRequest(); }, [&] { return !http.IsInProgress(); });
    EXPECT_FALSE(http.IsErrorOccurred());
    // An empty reply differs from no reply: before the request the pointer is null, after it the
    // pointer is an empty text, and the length is 0 both times.
    ASSERT_NE(http.GetResponse(), nullptr);
    EXPECT_EQ(http.GetResponseLen(), 0);
    EXPECT_STREQ(http.GetResponse(), "");
    ServedRequest request;
    ASSERT_TRUE(server.Next(request));
    // The request line carries the full URL, so the server sees host and port in the path; the
    // version it reports is the v field.
    EXPECT_EQ(request.path, "http://" + host + "/x");
    EXPECT_EQ(request.version, "3");
}
