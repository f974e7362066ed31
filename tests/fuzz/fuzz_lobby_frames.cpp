// The lobby's TCP stream, cut into reads of any size, through the connection's frame
// receive and the lobby client's dispatch at a connection level, an outstanding request
// and an automatic-match flag the input picks; every body handed to the observer is read
// through the body readers, and the same stream drives the online front end's lobby
// callbacks. Nothing may read or write out of bounds or leak.
#include <arpa/inet.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Online/DataPacket.h"
#include "Online/Porting.h"
#include "Online/SkarnLobbyBodies.h"
#include "Online/SkarnMPBaseObserver.h"
#include "Online/CPalmSocket.h"
#include "Online/SkarnMPLobby.h"
#include "game/net/CSkarnet.h"
#include "platform/Clock.h"
#include "platform/ProgramEntry.h"
#include "tests/support/FeedSocket.h"
#include "tools/datakit/formats/OnlineConfig.h"

namespace {
void FreeText(char* text) {
    if (text != nullptr && strlen(text) > 65535) __builtin_trap();
    delete[] text;
}

struct Reader : SkarnMPBaseObserver {
    List<_PLAYER*> members;
    Reader() {
        _PLAYER* ann = new _PLAYER();
        ann->name = SKN_API_STRNEW("ann");
        members.push_back(ann);
    }
    ~Reader() {
        for (auto it = members.begin(); it != members.end(); ++it) delete *it;
    }
    void Lobbies(DataPacket* p, bool withParams) {
        List<_LOBBY*> list;
        int n = ReadLobbyList(p, withParams, list);
        if (n > kMaxListEntries || n != list.getSize()) __builtin_trap();
        for (auto it = list.begin(); it != list.end(); ++it) delete *it;
    }
    void Members(DataPacket* p) {
        List<_PLAYER*> list;
        if (ReadMemberList(p, list) > kMaxListEntries) __builtin_trap();
        for (auto it = list.begin(); it != list.end(); ++it) delete *it;
    }
    void OnMPNetworkError(int) override {}
    void OnMPFunctionError(char* text, int) override {
        if (text != nullptr && strlen(text) > 4096) __builtin_trap();
    }
    void OnMPEstablishConnectionSuccess() override {}
    void OnMPDisconnectSuccess() override {}
    void OnMPLoginSuccess(DataPacket* p) override {
        char tag[kLobbyTagSize];
        ReadLoginReply(p, tag);
        if (strlen(tag) >= static_cast<size_t>(kLobbyTagSize)) __builtin_trap();
    }
    void OnMPCreateSessionSuccess(DataPacket* p) override {
        int id = 0;
        ReadCreateReply(p, id);
    }
    void OnMPListSessionSuccess(DataPacket* p) override { Lobbies(p, false); }
    void OnMPListSessionSuccessWithGameParam(DataPacket* p) override { Lobbies(p, true); }
    void OnMPJoinSessionSuccess(DataPacket* p) override { Members(p); }
    void OnMPRejoinLobbySuccess(DataPacket* p, bool) override { Members(p); }
    void OnMPLeaveSessionSuccess() override {}
    void OnMPKickOutPlayerSuccess() override {}
    void OnMPStartGameSuccess(DataPacket*) override {}
    void OnMPProcessPushMessages(DataPacket* p, int id) override {
        char* a = nullptr;
        char* b = nullptr;
        switch (id) {
        case 17:
        case 18:
        case 47: delete ReadMemberPush(p); break;
        case 21:
        case 32: ReadMemberLeftPush(p, a, b); break;
        case 35: ReadGameParamPush(p, a); break;
        case 38: ReadUserParamPush(p, a, b); break;
        case 41: ReadPlayerStatusPush(p, members); break;
        case 50: {
            LobbyGameServer server;
            ReadGameServerPush(p, server);
            a = server.address;
            break;
        }
        case 76: {
            int lobbyId = 0;
            ReadAutoMatchPush(p, lobbyId);
            break;
        }
        default: break;
        }
        FreeText(a);
        FreeText(b);
    }
};

// A program directory whose "oconf.bar" names a lobby server (reached only through the
// socket double).
void UseConfigOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    char dir[] = "/tmp/corvane-fuzz-lobby-XXXXXX";
    if (mkdtemp(dir) == nullptr) abort();
    static std::string base = dir;
    SetProgramDirectory((base + "/corvane").c_str());
    datakit::WriteFile(base + "/oconf.bar",
                       datakit::OconfFile({{"Kwi", "1207"}, {"SkarnMPURL", "socket://lobby:1"}}));
    atexit([] {
        remove((base + "/oconf.bar").c_str());
        rmdir(base.c_str());
    });
    SKN_DEBUG_SET_SINK([](const char*) {});
    Clock::UseManual(1000);
    // A game server's name resolves to whatever its first letter says, without a name service.
    CPalmSocket::SetResolver([](const char* name, uint32_t* host) {
        if (name[0] == 'x') return false;
        *host = htonl(0x7F000001u + static_cast<uint8_t>(name[0]));
        return true;
    });
}

void Drive(SkarnMPBaseObserver* observer, std::string const& stream, size_t piece, unsigned char level, int status,
           bool autoMatch) {
    SkarnMPLobby client(observer, nullptr);
    FeedSocket* socket = new FeedSocket(nullptr);
    client.UseSocketOnce(socket);
    client.mpSendEstablishConnection();
    client.Update();   // socket made
    client.Update();   // connected, the establish request sent
    client.SetMPConnectLevel(level);
    client.SetLobbyStatus(static_cast<SkarnMPBase::LOBBY_STATUS>(status));
    client.SetAutoMatchStatus(autoMatch);
    for (size_t i = 0; i < stream.size(); i += piece) socket->incoming.push_back(stream.substr(i, piece));
    socket->incoming.push_back(std::string());   // the server closes at the end
    // every read completes at most a part of a frame; one message is handled per Update
    for (size_t i = 0; i < 2 * stream.size() + 16; ++i) client.Update();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    UseConfigOnce();
    size_t piece = (data[0] % 64) + 1;                           // bytes per read
    unsigned char level = static_cast<unsigned char>(data[1] % 6);
    bool autoMatch = (data[1] & 0x80) != 0;
    int status = data[2] % 20 + 1;
    std::string stream(reinterpret_cast<const char*>(data) + 3, size - 3);

    Reader reader;
    Drive(&reader, stream, piece, level, status, autoMatch);
    CSkarnet online;
    snprintf(online.m_userName, sizeof(online.m_userName), "ann");
    online.SetOnlineSubState(static_cast<CSkarnet::OnlineSubState>(data[2] & 1 ? 12 : 10));
    Drive(&online, stream, piece, level, status, autoMatch);
    return 0;
}
