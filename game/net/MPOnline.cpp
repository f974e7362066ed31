// The network availability tests of the multiplayer pages: the wireless network and the
// online service's host.
#include "game/net/MPOnline.h"

#include <SDL_net.h>
#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Online/SkarnConfigFile.h"
#include "game/net/CSkarnet.h"
#include "platform/BlockingCalls.h"
#include "platform/ProgramEntry.h"
#include "platform/System.h"
#include "platform/pdl/PDL.h"

int (*g_netInfoQuery)(char const* interfaceName, NETinfo* info) = PDLNet_Get_Info;

// Only the query's result code counts; what it writes to info is not read. A null query pointer
// gives 0.
int MP_IsWLanEnabled() {
    NETinfo info;
    return g_netInfoQuery != nullptr && g_netInfoQuery("eth0", &info) == PDL_NOERROR ? 1 : 0;
}

namespace {
const int kRetryMs = 60000;
const char kDefaultHost[] = "127.0.0.1";
const int kDefaultPort = 8376;

bool s_reachable = true;
int s_failedAt = 0;
MPOnlineLookup s_lookup = nullptr;

bool SystemLookup(const char* host, int port) {
    in_addr dotted;
    if (inet_pton(AF_INET, host, &dotted) != 1) {
        BlockingCalls::Note("host name lookup (online service check)");
    }
    IPaddress address;
    // Resolving is the whole test; no connection to the host is made.
    return SDLNet_ResolveHost(&address, host, static_cast<Uint16>(port)) == 0;
}

struct OnlineHost {
    char host[kSkarnConfigFieldSize];
    int port;
};

void VisitOconf(void* context, const char* key, const char* value) {
    if (strcmp(key, "OnlineHost") != 0) return;
    OnlineHost* out = static_cast<OnlineHost*>(context);
    snprintf(out->host, sizeof(out->host), "%s", value);
    // The last colon splits host from port: "example:9000" gives example and 9000, "example:abc"
    // gives port 8376 because atoi returns 0, and ":9000" falls back to the default host but keeps
    // 9000.
    char* colon = strrchr(out->host, ':');
    if (colon != nullptr) {
        *colon = '\0';
        int port = atoi(colon + 1);
        out->port = port > 0 && port < 65536 ? port : kDefaultPort;
    }
    if (out->host[0] == '\0') snprintf(out->host, sizeof(out->host), "%s", kDefaultHost);
}

// "OnlineHost" of "oconf.bar" as host:port; the loopback default without it.
OnlineHost ReadOnlineHost() {
    OnlineHost out;
    // Defaults go in first, since the visitor may never be called with the key.
    snprintf(out.host, sizeof(out.host), "%s", kDefaultHost);
    out.port = kDefaultPort;
    char path[1024];
    if (GetConfigFilePath(path, sizeof(path), "oconf.bar")) SkarnReadConfigFile(path, VisitOconf, &out);
    return out;
}
}

void MP_SetOnlineLookup(MPOnlineLookup lookup) {
    s_lookup = lookup;
}

void MP_ResetOnlineCheck() {
    s_reachable = true;
    s_failedAt = 0;
}

int MP_IsWLanEnabled2() {
    int now = System::CurrentTimeMillis();
    // After a failure at 5000 ms, calls answer 0 until the clock reads 65000, sparing the caller
    // repeated look-ups. A success is not remembered: the next call reads the config and looks up
    // again.
    if (!s_reachable && now - s_failedAt < kRetryMs) return 0;
    OnlineHost const online = ReadOnlineHost();
    bool const found = (s_lookup != nullptr ? s_lookup : SystemLookup)(online.host, online.port);
    if (!found) {
        s_failedAt = now;
        s_reachable = false;
        return 0;
    }
    s_reachable = true;
    if (CSkarnet::Instance() == nullptr) new CSkarnet();
    return 1;
}
