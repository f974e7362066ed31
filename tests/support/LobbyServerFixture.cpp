/*
 * Each LobbyServer call becomes one line of JSON handed to the child process through Command, and
 * the tab-separated answer to "next" is parsed back into a LobbyRequest. Bytes given to Raw and
 * bodies read by Next cross as hex, two digits a byte. One process serves the whole test binary,
 * so LobbyTest::SetUp clears it before each test and then writes the configuration that names its
 * port.
 */
#include "tests/support/LobbyServerFixture.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>

using datakit::lobby::Field;

namespace {
// Each field becomes a pair of kind and value: a Byte 5 followed by a Short 300 gives
// [["byte",5],["short",300]], and no fields give []. A length above 1 means something follows the
// opening bracket, so a comma is due.
std::string FieldsJson(datakit::lobby::Fields const& fields) {
    std::string out = "[";
    for (auto const& f : fields) {
        if (out.size() > 1) out += ",";
        switch (f.kind) {
        case Field::Byte: out += "[\"byte\"," + std::to_string(f.number) + "]"; break;
        case Field::Short: out += "[\"short\"," + std::to_string(f.number) + "]"; break;
        case Field::Int: out += "[\"int\"," + std::to_string(f.number) + "]"; break;
        case Field::Str16: out += "[\"str\"," + ServerProcess::JsonString(f.text) + "]"; break;
        case Field::Blob: out += "[\"blob\"," + ServerProcess::JsonString(f.text) + "]"; break;
        case Field::Raw:
            out += "[\"raw\",\"" + Hex(datakit::Bytes(f.text.begin(), f.text.end())) + "\"]";
            break;
        }
    }
    return out + "]";
}

// Empty parts are kept, so the later ones hold their positions: "a,,b" gives three parts. Empty
// text gives one empty part, which is why Next may read parts[0] after a size check alone.
std::vector<std::string> Split(std::string const& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}
}

std::string Hex(datakit::Bytes const& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

void LobbyServer::Reply(int id, int result, datakit::lobby::Fields const& fields) {
    Command("{\"cmd\":\"reply\",\"id\":" + std::to_string(id) + ",\"result\":" + std::to_string(result) +
            ",\"fields\":" + FieldsJson(fields) + "}");
}

void LobbyServer::Silent(int id) {
    Command("{\"cmd\":\"silent\",\"id\":" + std::to_string(id) + "}");
}

void LobbyServer::CloseOn(int id) {
    Command("{\"cmd\":\"close\",\"id\":" + std::to_string(id) + "}");
}

void LobbyServer::CloseNow() {
    Command("{\"cmd\":\"close\"}");
}

void LobbyServer::Push(int id, datakit::lobby::Fields const& fields) {
    Command("{\"cmd\":\"push\",\"id\":" + std::to_string(id) + ",\"fields\":" + FieldsJson(fields) + "}");
}

void LobbyServer::Raw(std::vector<datakit::Bytes> const& pieces, int delayMs) {
    std::string list;
    // An empty piece still adds its two quotes, so the list is no longer empty and the next piece
    // gets its comma.
    for (auto const& piece : pieces) list += (list.empty() ? "\"" : ",\"") + Hex(piece) + "\"";
    Command("{\"cmd\":\"raw\",\"pieces\":[" + list + "],\"delay_ms\":" + std::to_string(delayMs) + "}");
}

void LobbyServer::Clear() {
    Command("{\"cmd\":\"clear\"}");
}

// The timeout goes with each command, so a skipped keep-alive starts a fresh wait. On false, out
// may hold a keep-alive that was skipped on the way.
bool LobbyServer::Next(LobbyRequest& out, int timeoutMs, bool keepAlives) {
    for (;;) {
        std::string line = Command("{\"cmd\":\"next\",\"timeout_ms\":" + std::to_string(timeoutMs) + "}");
        std::vector<std::string> parts = Split(line, '\t');
        if (parts.size() < 4 || parts[0] != "REQ") return false;
        out = LobbyRequest();
        out.conn = atoi(parts[1].c_str());
        out.id = atoi(parts[2].c_str());
        // Two hex digits make a byte: "0a1f" gives 10 and 31.
        for (size_t i = 0; i + 1 < parts[3].size(); i += 2) {
            out.body.push_back(static_cast<uint8_t>(strtol(parts[3].substr(i, 2).c_str(), nullptr, 16)));
        }
        for (size_t i = 4; i < parts.size(); ++i) {
            // The first '=' ends the name, so a value may contain more of them.
            size_t eq = parts[i].find('=');
            out.fields[parts[i].substr(0, eq)] = ServerProcess::Unescape(parts[i].substr(eq + 1));
        }
        if (keepAlives || out.id != 9) return true;
    }
}

LobbyServer& TestLobbyServer() {
    // Built on the first call and never deleted, so the exit handler below can still reach it.
    // With SIGPIPE ignored, writing to a child that has died fails with an error instead of
    // killing the test binary.
    static LobbyServer* server = [] {
        signal(SIGPIPE, SIG_IGN);
        LobbyServer* s = new LobbyServer();
        if (!s->Start()) {
            fprintf(stderr, "the test lobby server did not start\n");
        }
        atexit([] { TestLobbyServer().Stop(); });
        return s;
    }();
    return *server;
}

std::string LobbyTest::LobbyURL() const {
    return "socket://127.0.0.1:" + std::to_string(TestLobbyServer().Port());
}

void LobbyTest::SetUp() {
    OnlineTest::SetUp();
    // A failed start only prints a message, so this check is what stops the test when there is no
    // port.
    ASSERT_GT(lobby.Port(), 0);
    lobby.Clear();
    WriteOconf({{"SkarnMPURL", LobbyURL()}, {"GAME_PARAM_COUNT", "1"}, {"GAME_PARAM_TYPE", "1"}});
}
