// The online SDK's configuration: "oconf.bar" names the game and points the configuration
// service and the lobby server at loopback, so the program never reaches out to another
// machine on its own. A lobby carries one game parameter, the match settings text. The chat
// lists public rooms of the room service on the same host (the chat server and its domains
// come from the configuration service's reply). The social overlay reads its web service's
// address and script version here itself, its keyboard the mail domain its '^' key types,
// and its chat the chat server and domains (loopback). The multiplayer menus look the online
// service's host up ("OnlineHost") before they offer online play.
#include "tools/datakit/formats/OnlineConfig.h"
#include "tools/datakit/content/SampleOnline.h"
#include "tools/datakit/SampleData.h"

SAMPLE_DATA(online) {
    return datakit::WriteFile(dir + "oconf.bar", datakit::OconfFile(datakit::SampleOconfPairs()));
}
