// The online SDK's configuration: "oconf.bar" names the game and points the configuration
// service and the lobby server at loopback, so the program never reaches out to another
// machine on its own. A lobby carries one game parameter, the match settings text. The chat
// lists public rooms of the room service on the same host (the chat server and its domains
// come from the configuration service's reply). The social overlay reads its web service's
// address and script version here itself, its keyboard the mail domain its '^' key types,
// and its chat the chat server and domains (loopback). The multiplayer menus look the online
// service's host up ("OnlineHost") before they offer online play.
#include "tools/datakit/OnlineConfig.h"
#include "tools/datakit/SampleData.h"

SAMPLE_DATA(online) {
    datakit::ConfigPairs pairs = {
        {"Kwi", "1207"},
        {"GameVer", "1.0.3"},
        {"ConfigHost", "127.0.0.1:8380"},
        {"SkarnMPURL", "socket://127.0.0.1:8381"},
        {"GAME_PARAM_COUNT", "1"},
        {"GAME_PARAM_TYPE", "1"},
        {"PubRoomDomain", "conference.localhost"},
        {"SkarnetURL", "http://127.0.0.1:8380/ope/skarn.php"},
        {"SKNPHPVerNo", "3"},
        {"MailDomain", "@skarnet.com"},
        {"ChatServer", "127.0.0.1"},
        {"ChatDomian", "localhost"},
        {"ChatRoomDomian", "conference.localhost"},
        {"OnlineHost", "127.0.0.1:8376"},
        {"CatalogueHost", "127.0.0.1:8382"},
        {"CataloguePackageHost", "127.0.0.1:8383"},
    };
    return datakit::WriteFile(dir + "oconf.bar", datakit::OconfFile(pairs));
}
